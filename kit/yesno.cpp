#include "kit/yesno.hpp"

#include "kit/keywait.hpp"
#include "kit/print.hpp"
#include "platform/ascii.hpp"

namespace kit {

namespace {

char upper(std::uint8_t ch) { return platform::upper(static_cast<char>(ch)); }

}  // namespace

char ask_yes_no(Desk& desk, char default_letter) {
  const bool default_yes = upper(static_cast<std::uint8_t>(default_letter)) != kNoLetter;
  for (;;) {
    const Key key = get_key(desk);
    const char letter = upper(platform::keys::char_of(key));
    bool yes = false;
    if (key == platform::keys::kEnter) {
      yes = default_yes;
    } else if (letter == kYesLetter) {
      yes = true;
    } else if (key != platform::keys::kEsc && letter != kNoLetter) {
      continue;
    }
    if (desk.active()) print(desk, std::string_view(yes ? "J" : "N", 1));
    desk.present();
    return yes ? 'Y' : 'N';
  }
}

}  // namespace kit
