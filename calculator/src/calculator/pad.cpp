#include "calculator/pad.hpp"

#include <array>
#include <string>

#include "platform/text/cp437_literal.hpp"

namespace calculator {

using platform::literals::operator""_cp437;

namespace {

using platform::Rect;

constexpr int kStatusRow = 24;
constexpr int kNumberOffset = 9;  // columns from the left edge to the number lines
constexpr int kNumberClearWidth = 33;
constexpr std::uint8_t kNumberXAttr = 0x1F;
constexpr std::uint8_t kBackgroundChar = 0xB1;  // ▒

constexpr std::string_view kTitleFormat = "   %s %s  Ein Taschenrechner für die Maus."_cp437;
constexpr std::string_view kTitleNotice = "  (Textterminal-Fassung)";
constexpr std::string_view kStatusRadians =
    "   Programm beenden mit rechter Maustaste.         │ Shareware │ rad │ Hilfe │ "_cp437;
constexpr std::string_view kStatusDegrees =
    "   Programm beenden mit rechter Maustaste.         │ Shareware │ deg │ Hilfe │ "_cp437;

constexpr std::array<std::string_view, 5> kDisplayFrame = {
    // clang-format off
    " ┌───┬──────────────────────────────────────┐ "_cp437,
    " │   │                                      │ "_cp437,
    " ╞═══╧══════════════════════════════════════╡ "_cp437,
    " │                                          │ "_cp437,
    " ╘══════════════════════════════════════════╛ "_cp437,
    // clang-format on
};

constexpr std::array<std::string_view, 11> kKeyPad = {
    // clang-format off
    " ╒═════╤═════╤═════╤═════╤═════╤═════╤══════╕ "_cp437,
    " │  7  │  8  │  9  │  /  │ DEG │ SIN │ ASIN │ "_cp437,
    " ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤ "_cp437,
    " │  4  │  5  │  6  │  *  │ RAD │ COS │ ACOS │ "_cp437,
    " ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤ "_cp437,
    " │  1  │  2  │  3  │  -  │ EXP │ TAN │ ATAN │ "_cp437,
    " ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤ "_cp437,
    " │ CLR │  0  │  =  │  +  │ LOG │ INT │ FRAC │ "_cp437,
    " ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤ "_cp437,
    " │ +/- │  .  │ x^y │ x^2 │ 1/x │  π  │ SQRT │ "_cp437,
    " ╘═════╧═════╧═════╧═════╧═════╧═════╧══════╛ "_cp437,
    // clang-format on
};

// Key codes by key row and column of the pad; key rows are every second row from top + 7.
constexpr int kKeyCodes[5][7] = {
    {7, 8, 9, kDivide, kDeg, kSin, kAsin},
    {4, 5, 6, kMultiply, kRad, kCos, kAcos},
    {1, 2, 3, kSubtract, kExp, kTan, kAtan},
    {kClear, 0, kEquals, kAdd, kLog, kInt, kFrac},
    {kNegate, kPoint, kPowerKey, kSquare, kReciprocal, kPi, kSqrt},
};
constexpr int kFirstKeyRow = 7;
// Key columns from the left edge, both ends included; the last key is one column wider.
constexpr int kKeyFirstCol[7] = {2, 8, 14, 20, 26, 32, 38};
constexpr int kKeyLastCol[7] = {6, 12, 18, 24, 30, 36, 43};

struct FieldSpan {
  int first, last;
  StatusField field;
};
constexpr FieldSpan kStatusFields[] = {
    {52, 62, StatusField::shareware},
    {64, 68, StatusField::angle_mode},
    {70, 76, StatusField::help},
    {79, 79, StatusField::colour},
};

void draw_lines(platform::Display& display, int top, int left, std::span<const std::string_view> lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    display.move_to(top + static_cast<int>(i), left);
    display.write(lines[i]);
  }
}

void write_status_line(platform::Display& display, const Calculator& calc) {
  display.set_attr(calc.status_attr);
  display.move_to(kStatusRow, 0);
  display.clear_to_end_of_line();
  display.write(calc.angle_mode == kRadians ? kStatusRadians : kStatusDegrees);
}

void write_number(platform::Display& display, int row, int col, double value, std::uint8_t attr) {
  display.set_attr(attr);
  display.move_to(row, col);
  display.write(format_number(value));
}

}  // namespace

void start_screen(platform::Display& display, const Calculator& calc) {
  display.set_attr(calc.background_attr);
  display.move_to(0, 0);
  display.clear_to_end_of_screen();
  display.fill(Rect{1, 0, 23, 79}, kBackgroundChar, calc.background_attr);
  display.set_attr(calc.status_attr);
  display.move_to(0, 0);
  display.clear_to_end_of_line();
  display.print(std::string(kTitleFormat).c_str(), kProgramName.data(), kVersion.data());
  display.write(kTitleNotice);
  write_status_line(display, calc);
}

void draw(platform::Display& display, const Calculator& calc) {
  const int top = calc.top, left = calc.left;
  display.fill(Rect{top + 1, left + 2, top + 5, left + 47}, ' ', calc.shadow_attr);
  display.set_attr(calc.frame_attr);
  draw_lines(display, top, left, kDisplayFrame);
  display.fill(Rect{top + 7, left + 2, top + 17, left + 47}, ' ', calc.shadow_attr);
  display.set_attr(calc.pad_attr);
  draw_lines(display, top + 6, left, kKeyPad);
}

void redisplay(platform::Display& display, const Calculator& calc) {
  write_status_line(display, calc);
  write_number(display, calc.top + 3, calc.left + kNumberOffset, calc.x, kNumberXAttr);
  write_number(display, calc.top + 1, calc.left + kNumberOffset, calc.y, calc.frame_attr);
}

void clear_number_lines(platform::Display& display, const Calculator& calc) {
  const std::string blanks(kNumberClearWidth, ' ');
  const int col = calc.left + kNumberOffset;
  display.set_attr(kNumberXAttr);
  display.move_to(calc.top + 3, col);
  display.write(blanks);
  write_number(display, calc.top + 3, col, 0.0, kNumberXAttr);
  display.set_attr(calc.frame_attr);
  display.move_to(calc.top + 1, col);
  display.write(blanks);
}

void show_indicator(platform::Display& display, const Calculator& calc) {
  display.set_attr(calc.frame_attr);
  display.move_to(calc.top + 1, calc.left + 2);
  display.write(calc.indicator);
}

int key_at(const Calculator& calc, int row, int col) {
  const int offset = row - calc.top - kFirstKeyRow;
  if (offset < 0 || offset % 2 != 0 || offset / 2 >= 5) return kNoKey;
  for (int k = 0; k < 7; ++k) {
    if (col >= calc.left + kKeyFirstCol[k] && col <= calc.left + kKeyLastCol[k]) return kKeyCodes[offset / 2][k];
  }
  return kNoKey;
}

StatusField status_field_at(int col) {
  for (const auto& span : kStatusFields) {
    if (col >= span.first && col <= span.last) return span.field;
  }
  return StatusField::none;
}

}  // namespace calculator
