#include "platform/pc/display.hpp"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "platform/text/text_format.hpp"

namespace platform {

void Display::put_char(std::uint8_t ch) {
  if (ch == '\n') {
    ++row_;
    col_ = 0;
  } else if (ch == '\r') {
    col_ = 0;
  } else {
    screen_.put(row_, col_, ch, attr_);
    ++col_;
  }
}

void Display::write(std::string_view cp437) {
  for (char c : cp437) put_char(static_cast<std::uint8_t>(c));
}

void Display::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const auto text = try_vformat(format, args);
  va_end(args);
  if (text) write(*text);
}

void Display::box(const Rect& rect, BoxStyle style, std::uint8_t attr) {
  const FrameChars c = frame_chars(style);
  for (int col = rect.left + 1; col < rect.right; ++col) {
    screen_.put(rect.top, col, c.horizontal, attr);
    screen_.put(rect.bottom, col, c.horizontal, attr);
  }
  for (int row = rect.top + 1; row < rect.bottom; ++row) {
    screen_.put(row, rect.left, c.vertical, attr);
    screen_.put(row, rect.right, c.vertical, attr);
  }
  screen_.put(rect.top, rect.left, c.top_left, attr);
  screen_.put(rect.top, rect.right, c.top_right, attr);
  screen_.put(rect.bottom, rect.left, c.bottom_left, attr);
  screen_.put(rect.bottom, rect.right, c.bottom_right, attr);
}

void Display::clear_to_end_of_line() { screen_.fill(Rect{row_, std::max(col_, 0), row_, kScreenCols - 1}, ' ', attr_); }

void Display::clear_to_end_of_screen() {
  clear_to_end_of_line();
  screen_.fill(Rect{row_ + 1, 0, kScreenRows - 1, kScreenCols - 1}, ' ', attr_);
}

void Display::place_cursor() {
  screen_.cursor().row = row_;
  screen_.cursor().col = col_;
}

}  // namespace platform
