/*
 * Writes mapped attributes into the screen buffer and places the cursor before the buffer goes to
 * the terminal.
 */
#include "kit/desk.hpp"

#include <algorithm>

namespace kit {

platform::Rect Window::inside() const {
  if (!bordered()) return frame;
  // The frame {1, 0, 23, 79} leaves {2, 1, 22, 78} inside.
  return {frame.top + 1, frame.left + 1, frame.bottom - 1, frame.right - 1};
}

Desk::Desk(platform::Terminal& terminal, platform::Clock& clock, platform::Speaker& speaker)
    : terminal_(terminal), clock_(clock), speaker_(speaker) {
  mouse_.enabled = terminal.has_mouse();
}

void Desk::put(int row, int col, std::uint8_t ch, std::uint8_t attr) { screen_.put(row, col, ch, map_attr(attr)); }

void Desk::recolor(int row, int col, std::uint8_t attr) {
  // put() ignores positions off the screen; direct access through at() needs this test.
  if (platform::Screen::contains(row, col)) screen_.at(row, col).attr = map_attr(attr);
}

void Desk::sync_cursor() {
  const Window* window = active();
  if (!window) return;
  const auto in = window->inside();
  auto& cursor = screen_.cursor();
  cursor.row = in.top + window->row;
  // A column equal to the width means a pending wrap, so the cursor is held on the last cell.
  cursor.col = in.left + std::min(window->col, in.width() - 1);
}

void Desk::present() {
  sync_cursor();
  terminal_.present(screen_);
}

}  // namespace kit
