#include "platform/pc/screen.hpp"

#include <algorithm>

#include "platform/text/cp437.hpp"

namespace platform {

Screen::Screen() { cells_.fill(Cell{}); }

void Screen::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (contains(row, col)) at(row, col) = Cell{ch, attr};
}

void Screen::put_text(int row, int col, std::string_view cp437, std::uint8_t attr) {
  for (char c : cp437) put(row, col++, static_cast<std::uint8_t>(c), attr);
}

void Screen::fill(const Rect& rect, std::uint8_t ch, std::uint8_t attr) {
  const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, kScreenRows - 1);
  const int left = std::max(rect.left, 0), right = std::min(rect.right, kScreenCols - 1);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) at(r, c) = Cell{ch, attr};
}

std::vector<Cell> Screen::copy_out(const Rect& rect) const {
  std::vector<Cell> out;
  out.reserve(static_cast<std::size_t>(rect.height() * rect.width()));
  for (int r = rect.top; r <= rect.bottom; ++r) {
    const auto* first = &at(r, rect.left);
    out.insert(out.end(), first, first + rect.width());
  }
  return out;
}

void Screen::copy_in(const Rect& rect, std::span<const Cell> cells) {
  const auto width = static_cast<std::size_t>(rect.width());
  for (int r = rect.top; r <= rect.bottom; ++r) {
    const auto offset = static_cast<std::size_t>(r - rect.top) * width;
    if (offset + width > cells.size()) return;
    std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(offset), width, &at(r, rect.left));
  }
}

std::string Screen::row_text(int row) const {
  std::string out;
  out.reserve(kScreenCols * 3);
  for (int c = 0; c < kScreenCols; ++c) append_utf8(out, cp437_glyph(at(row, c).ch));
  return out;
}

std::string Screen::text() const {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) out += row_text(r) + '\n';
  return out;
}

}  // namespace platform
