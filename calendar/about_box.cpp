#include "calendar/about_box.hpp"

#include <string>

#include "calendar/dialogs.hpp"
#include "calendar/startup.hpp"
#include "kit/kit.hpp"

namespace calendar {

namespace {

constexpr std::string_view kTitle = "\xB4 \x9A" "ber KALMERIX \xC3";
constexpr std::string_view kSubtitle = " - Ein kleines Terminkalenderprogramm";
constexpr std::string_view kNotice = "Portierung f\x81r Linux-Terminals";
constexpr std::string_view kTools[] = {
    "Geschrieben in C++20, \x81" "bersetzt mit GCC,",
    "gebaut mit CMake und Ninja;",
    "Bildschirm \x81" "ber ncursesw, Ton \x81" "ber ALSA.",
};
constexpr std::string_view kIndent = "     ";

}  // namespace

void about_box(kit::Desk& desk, const ColorSet& colors) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, {.top = 7, .left = 10, .bottom = 16, .right = 69}, kit::Box::single, kit::Colors::same(text)))
    error_exit(desk, 1);
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  window_shadow(desk);
  std::string body = "\n" + std::string(kIndent) + std::string(kProgramTitle) + std::string(kSubtitle);
  body += "\n" + std::string(kIndent) + std::string(kNotice);
  body += "\n" + std::string(kIndent);
  for (const auto line : kTools) body += "\n" + std::string(kIndent) + std::string(line);
  kit::print(desk, body);
  kit::wait_key(desk);
  kit::close_window(desk);
}

}  // namespace calendar
