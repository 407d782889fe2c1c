#pragma once
// Direct output to the text screen, as a PC program writes into video memory: an output
// position and attribute, formatted output there, filled rectangles, framed boxes, clearing,
// and saving and restoring rectangles of cells. Rows and columns count from 0 at the top left.
//
// Output moves the position right; characters beyond the last column are not shown (the
// position still moves on), a line end ('\n') moves to column 0 of the next row and a carriage
// return ('\r') to column 0 of the same row. Nothing is shown below the last row.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/pc/box_style.hpp"
#include "platform/pc/screen.hpp"

namespace platform {

class Display {
 public:
  // Output starts at row 0, column 0 in attribute 0x07.
  explicit Display(Screen& screen) : screen_(screen) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  void move_to(int row, int col) {
    row_ = row;
    col_ = col;
  }
  int row() const { return row_; }
  int col() const { return col_; }
  void set_attr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t attr() const { return attr_; }

  // Writes code page 437 bytes at the output position in the current attribute.
  void write(std::string_view cp437);
  // Writes printf-formatted code page 437 text at the output position.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Fills a rectangle (clipped to the screen) with one character and attribute.
  void fill(const Rect& rect, std::uint8_t ch, std::uint8_t attr) { screen_.fill(rect, ch, attr); }
  // Draws a frame on the border cells of the rectangle; the inside is left as it is.
  void box(const Rect& rect, BoxStyle style, std::uint8_t attr);
  // Blanks from the output position to the end of its row, in the current attribute.
  void clear_to_end_of_line();
  // Blanks from the output position to the end of the screen, in the current attribute.
  void clear_to_end_of_screen();

  // Copies a rectangle of cells out, row by row.
  std::vector<Cell> save(const Rect& rect) const { return screen_.copy_out(rect); }
  // Puts cells taken by save back into a rectangle of the same size.
  void restore(const Rect& rect, std::span<const Cell> cells) { screen_.copy_in(rect, cells); }

  // Moves the hardware cursor to the output position.
  void place_cursor();
  void show_cursor(bool visible) { screen_.cursor().visible = visible; }

 private:
  void put_char(std::uint8_t ch);

  Screen& screen_;
  int row_ = 0;
  int col_ = 0;
  std::uint8_t attr_ = 0x07;
};

}  // namespace platform
