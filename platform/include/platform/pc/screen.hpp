#pragma once
// The PC's text-screen memory: 80 x 25 cells, each a code page 437 character and an attribute.
// Rows and columns count from 0 at the top left. An attribute is background * 16 + foreground,
// bit 7 blink. Everything the programs show is written here first; a Terminal shows it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The hardware cursor: position, visibility and shape (start and end scan line).
struct Cursor {
  int row = 0;
  int col = 0;
  bool visible = true;
  std::uint8_t start_line = 6;
  std::uint8_t end_line = 7;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// A rectangle of cells, bounds inclusive.
struct Rect {
  int top = 0;
  int left = 0;
  int bottom = kScreenRows - 1;
  int right = kScreenCols - 1;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A cell, counted from 0 at the top left of a screen or a client.
struct CellPos {
  int row = 0;
  int col = 0;
  bool operator==(const CellPos&) const = default;
};

class Screen {
 public:
  Screen();

  static bool contains(int row, int col) { return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols; }

  Cell& at(int row, int col) { return cells_[row * kScreenCols + col]; }
  const Cell& at(int row, int col) const { return cells_[row * kScreenCols + col]; }

  // Writes one cell; positions off the screen are ignored.
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Writes code page 437 text from (row, col) to the right, cut at the right edge.
  void put_text(int row, int col, std::string_view cp437, std::uint8_t attr);
  // Fills a rectangle (clipped to the screen) with one character and attribute.
  void fill(const Rect& rect, std::uint8_t ch, std::uint8_t attr);
  // Clears the whole screen with blanks in the attribute.
  void clear(std::uint8_t attr = 0x07) { fill(Rect{}, ' ', attr); }

  // Copies a rectangle out, row by row (the rectangle must lie on the screen).
  std::vector<Cell> copy_out(const Rect& rect) const;
  // Copies cells taken by copy_out back into the same-sized rectangle.
  void copy_in(const Rect& rect, std::span<const Cell> cells);

  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }

  std::array<Cell, kScreenRows * kScreenCols>& cells() { return cells_; }
  const std::array<Cell, kScreenRows * kScreenCols>& cells() const { return cells_; }

  // The characters of one row as UTF-8 glyphs, all 80 of them.
  std::string row_text(int row) const;
  // The whole screen as 25 lines of UTF-8 glyphs, each ended by '\n'.
  std::string text() const;

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  std::array<Cell, kScreenRows * kScreenCols> cells_;
  Cursor cursor_;
};

}  // namespace platform
