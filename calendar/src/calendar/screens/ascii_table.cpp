#include "calendar/screens/ascii_table.hpp"

#include <cstdio>

#include "calendar/screens/dialogs.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kTitle = "┤ ASCII-Tabelle ├"_cp437;
constexpr std::string_view kHeading = "American Standard Code for Information Interchange";
constexpr int kCellsPerRow = 13;
constexpr int kEmptyCellsAtEnd = 5;

// Codes the window output would act on instead of showing them (the escape character starts an
// attribute switch); they stand without their character.
bool shown_bare(int code) {
  return code == 7 || code == 8 || code == 9 || code == 10 || code == 13 || code == 26 || code == 27;
}

std::string cell(int code) {
  if (shown_bare(code)) return platform::format("%3d  ", code);
  // The cell of code 0 ends at that NUL, as a C string does.
  const std::string text = platform::format("%3d %c", code, static_cast<char>(code));
  return text.substr(0, text.find('\0'));
}

}  // namespace

void ascii_table(kit::Desk& desk, const ColorSet& colors) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, {.top = 1, .left = 0, .bottom = 23, .right = 79}, kit::Box::single,
                        kit::Colors::same(text)))
    error_exit(desk, 1);
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  kit::print_centred(desk, kHeading);
  kit::print(desk, "\n");
  for (int code = 1; code <= 254; ++code) {
    kit::print(desk, cell(code));
    kit::print(desk, code % kCellsPerRow == 0 ? "\n" : "│"_cp437);
  }
  for (int i = 0; i < kEmptyCellsAtEnd; ++i) kit::print(desk, "     │"_cp437);
  kit::wait_key(desk);
  kit::close_window(desk);
}

}  // namespace calendar
