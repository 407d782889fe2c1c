#include "kit/yesno.hpp"

#include <optional>

#include "kit/desk_state.hpp"
#include "kit/keywait.hpp"
#include "kit/print.hpp"
#include "platform/text/ascii.hpp"

namespace kit {

namespace {

char upper(std::uint8_t ch) { return platform::upper(static_cast<char>(ch)); }

// The letter a click answers with, or nullopt when it missed every answer cell.
std::optional<char> clicked_letter(Desk& desk, std::span<const AnswerCell> clickable) {
  const Window* window = inner(desk).active();
  if (!window) return std::nullopt;
  const auto in = window->inside();
  const int row = inner(desk).mouse.click_row - in.top, col = inner(desk).mouse.click_col - in.left;
  for (const AnswerCell& cell : clickable)
    if (cell.row == row && cell.col == col) return cell.letter;
  return std::nullopt;
}

// The answer a key gives: 'Y', 'N', or nullopt for a key that answers nothing.
std::optional<bool> answer_of(Desk& desk, Key key, bool default_yes, std::span<const AnswerCell> clickable) {
  if (key == kMouseClick) {
    const auto letter = clicked_letter(desk, clickable);
    if (!letter) return std::nullopt;
    return *letter == kYesLetter;
  }
  if (key == platform::keys::kEnter) return default_yes;
  const char letter = upper(platform::keys::char_of(key));
  if (letter == kYesLetter) return true;
  if (key == platform::keys::kEsc || letter == kNoLetter) return false;
  return std::nullopt;
}

}  // namespace

char ask_yes_no(Desk& desk, char default_letter, std::span<const AnswerCell> clickable) {
  const bool default_yes = upper(static_cast<std::uint8_t>(default_letter)) != kNoLetter;
  std::optional<ClickScope> clicks;
  if (!clickable.empty()) clicks.emplace(desk);
  for (;;) {
    const auto yes = answer_of(desk, get_key(desk), default_yes, clickable);
    if (!yes) continue;
    if (inner(desk).active()) print(desk, std::string_view(*yes ? "J" : "N", 1));
    desk.present();
    return *yes ? 'Y' : 'N';
  }
}

}  // namespace kit
