#include "kit/help.hpp"

#include <algorithm>
#include <utility>

#include "kit/desk_state.hpp"
#include "kit/help_file.hpp"
#include "kit/keywait.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "platform/text/cp437_literal.hpp"

namespace kit {

using platform::literals::operator""_cp437;

namespace {

namespace keys = platform::keys;

// The largest help window; a shorter text gets a window just high enough for it.
constexpr Rect kFrame{.top = 2, .left = 4, .bottom = 22, .right = 75};
// A blank column on either side keeps the text off the border.
constexpr int kMargin = 1;
constexpr int kMaxDepth = 20;
constexpr std::string_view kNoHelp = " Zu diesem Punkt gibt es leider keine Hilfe.";
constexpr std::string_view kCloseHint = " Esc = zurück "_cp437;
constexpr std::string_view kScrollHint = " Bild↑ Bild↓ "_cp437;

void draw_lines(Desk& desk, const HelpTopic& topic, int first) {
  const auto& colors = inner(desk).help.colors;
  const auto in = inner(desk).active()->inside();
  clear_window(desk);
  for (int r = 0; r < in.height() && first + r < static_cast<int>(topic.lines.size()); ++r) {
    int col = kMargin;
    bool emphasis = false;
    for (const auto& run : emphasis_runs(topic.lines[static_cast<std::size_t>(first + r)])) {
      const std::uint8_t attr = emphasis ? colors.emphasis : colors.text;
      for (char ch : run)
        if (col < in.width() - kMargin) desk.put(in.top + r, in.left + col++, static_cast<std::uint8_t>(ch), attr);
      emphasis = !emphasis;
    }
  }
}

// The window for the topic: as high as its text, at most kFrame.
Rect frame_for(const HelpTopic& topic) {
  Rect frame = kFrame;
  const int rows = std::max(1, static_cast<int>(topic.lines.size()));
  frame.bottom = std::min(kFrame.bottom, kFrame.top + rows + 1);
  return frame;
}

void draw_frame_texts(Desk& desk, const HelpTopic& topic, bool scrolls) {
  const auto& help = inner(desk).help;
  std::string text = help.title.empty() ? std::string("┤ "_cp437).append(topic.title).append(" ├"_cp437) : help.title;
  const int room = kFrame.right - kFrame.left - 1;
  if (static_cast<int>(text.size()) > room) text.resize(static_cast<std::size_t>(room));
  title(desk, text, help.title_place, help.title_attr);
  border_text(desk, kCloseHint, Border::bottom, 2, help.colors.bar);
  if (scrolls)
    border_text(desk, kScrollHint, Border::bottom,
                kFrame.right - kFrame.left - 2 - static_cast<int>(kScrollHint.size()), help.colors.bar);
}

// Shows the topic until Esc or Enter (or any key that does not scroll).
void page_through(Desk& desk, const HelpTopic& topic) {
  const int rows = inner(desk).active()->inside().height();
  const int last_first = std::max(0, static_cast<int>(topic.lines.size()) - rows);
  int first = 0;
  draw_frame_texts(desk, topic, last_first > 0);
  for (;;) {
    draw_lines(desk, topic, first);
    const Key key = get_key(desk);
    if (key == keys::kPgDn) first = std::min(first + rows, last_first);
    else if (key == keys::kPgUp) first = std::max(first - rows, 0);
    else if (key == keys::kDown) first = std::min(first + 1, last_first);
    else if (key == keys::kUp) first = std::max(first - 1, 0);
    else if (key == keys::kHome) first = 0;
    else if (key == keys::kEnd) first = last_first;
    else return;
  }
}

}  // namespace

void define_help(Desk& desk, std::string file, Key key, HelpColors colors) {
  auto& help = inner(desk).help;
  help.defined = true;
  help.file = std::move(file);
  help.key = key;
  help.colors = colors;
}

void help_title(Desk& desk, std::string_view text, TitlePlace place, std::uint8_t attr) {
  auto& help = inner(desk).help;
  help.title = std::string(text);
  help.title_place = place;
  help.title_attr = attr;
}

bool push_help(Desk& desk, int category) {
  auto& help = inner(desk).help;
  if (!help.defined) return desk.fail(Error::no_help);
  if (static_cast<int>(help.stack.size()) >= kMaxDepth) return desk.fail(Error::help_overflow);
  help.stack.push_back(category);
  return true;
}

bool pop_help(Desk& desk) {
  auto& help = inner(desk).help;
  if (help.stack.empty()) return desk.fail(Error::help_underflow);
  help.stack.pop_back();
  return true;
}

int current_help(Desk& desk) { return inner(desk).help.stack.empty() ? 0 : inner(desk).help.stack.back(); }

bool show_help(Desk& desk) {
  auto& help = inner(desk).help;
  if (!help.defined) return desk.fail(Error::no_help);
  const auto file = read_help_file(help.file);
  if (!file) {
    inner(desk).terminal.bell();
    return desk.fail(Error::invalid_path);
  }
  const HelpTopic* found = file->find(current_help(desk));
  const HelpTopic missing{current_help(desk), "Hilfe", {std::string(kNoHelp)}};
  const HelpTopic& topic = found ? *found : missing;

  const HotKeysOff no_hot_keys(desk);
  const int clicks = std::exchange(inner(desk).mouse.clicks_wanted, 0);
  auto claimed = std::exchange(inner(desk).keys.claimed, {});
  const bool cursor = inner(desk).screen.cursor().visible;
  help.showing = true;
  bool ok =
      open_window(desk, frame_for(topic), Box::single, {.window = help.colors.text, .border = help.colors.border});
  if (ok) {
    cursor_visible(desk, false);
    page_through(desk, topic);
    close_window(desk);
  }
  help.showing = false;
  inner(desk).keys.claimed = std::move(claimed);
  inner(desk).mouse.clicks_wanted = clicks;
  cursor_visible(desk, cursor);
  if (ok && !found) return desk.fail(Error::not_found);
  return ok;
}

}  // namespace kit
