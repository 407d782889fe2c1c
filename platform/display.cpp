/*
 * Draws text, frames and blanks into a Screen. Text goes byte by byte through put_char, which
 * advances an output position that the clearing functions start from; box takes its own
 * coordinates and attribute and leaves that position alone. The hardware cursor follows only when
 * place_cursor is called.
 */
#include "platform/display.hpp"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "platform/text_format.hpp"

namespace platform {

namespace {

struct BoxChars {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr BoxChars box_chars(BoxStyle style) {
  switch (style) {
    case BoxStyle::single: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case BoxStyle::double_line: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case BoxStyle::double_across: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case BoxStyle::double_down: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case BoxStyle::solid: return {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};
  }
  // Reached only by a value outside the enumerators, which gets the single frame.
  return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
}

}  // namespace

void Display::put_char(std::uint8_t ch) {
  if (ch == '\n') {
    ++row_;
    col_ = 0;
  } else if (ch == '\r') {
    col_ = 0;
  } else {
    // Position and edges are not checked here, and the column counts on regardless, so text
    // running off the right does not wrap.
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
  // When formatting yields no text, nothing is written and the position stays.
  if (text) write(*text);
}

void Display::box(const Rect& rect, BoxStyle style, std::uint8_t attr) {
  const BoxChars c = box_chars(style);
  for (int col = rect.left + 1; col < rect.right; ++col) {
    screen_.put(rect.top, col, c.horizontal, attr);
    screen_.put(rect.bottom, col, c.horizontal, attr);
  }
  for (int row = rect.top + 1; row < rect.bottom; ++row) {
    screen_.put(row, rect.left, c.vertical, attr);
    screen_.put(row, rect.right, c.vertical, attr);
  }
  // Corners come last; in a rectangle one row high the bottom corners replace the top ones.
  screen_.put(rect.top, rect.left, c.top_left, attr);
  screen_.put(rect.top, rect.right, c.top_right, attr);
  screen_.put(rect.bottom, rect.left, c.bottom_left, attr);
  screen_.put(rect.bottom, rect.right, c.bottom_right, attr);
}

// move_to accepts negative columns, so the start is held at column 0.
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
