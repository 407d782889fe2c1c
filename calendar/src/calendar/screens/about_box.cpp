#include "calendar/screens/about_box.hpp"

#include <string>

#include "calendar/command_line/startup.hpp"
#include "calendar/screens/dialogs.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kTitle = "┤ Über KALMERIX ├"_cp437;
constexpr std::string_view kSubtitle = " - Ein kleines Terminkalenderprogramm";
constexpr std::string_view kNotice = "Portierung für Linux-Terminals"_cp437;
constexpr std::string_view kTools[] = {
    // clang-format off
    "Geschrieben in C++20, übersetzt mit GCC,"_cp437,
    "gebaut mit CMake und Ninja;",
    "Bildschirm über ncursesw, Ton über ALSA."_cp437,
    // clang-format on
};
constexpr std::string_view kIndent = "     ";

}  // namespace

void about_box(kit::Desk& desk, const ColorSet& colors) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, {.top = 7, .left = 10, .bottom = 16, .right = 69}, kit::Box::single,
                        kit::Colors::same(text)))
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
