#include "kit/window.hpp"

#include <algorithm>
#include <new>

#include "kit/box.hpp"
#include "kit/desk_state.hpp"

namespace kit {

namespace {

bool frame_fits(const Rect& frame, Box box) {
  const int min_size = box == Box::none ? 1 : 3;
  return frame.top >= 0 && frame.left >= 0 && frame.bottom < platform::kScreenRows &&
         frame.right < platform::kScreenCols && frame.height() >= min_size && frame.width() >= min_size;
}

void draw_border(Desk& desk, const Window& window) {
  const auto chars = box_chars(window.box);
  if (!chars) return;
  const Rect& f = window.frame;
  const std::uint8_t a = window.border_attr;
  desk.put(f.top, f.left, chars->top_left, a);
  desk.put(f.top, f.right, chars->top_right, a);
  desk.put(f.bottom, f.left, chars->bottom_left, a);
  desk.put(f.bottom, f.right, chars->bottom_right, a);
  for (int c = f.left + 1; c < f.right; ++c) {
    desk.put(f.top, c, chars->horizontal, a);
    desk.put(f.bottom, c, chars->horizontal, a);
  }
  for (int r = f.top + 1; r < f.bottom; ++r) {
    desk.put(r, f.left, chars->vertical, a);
    desk.put(r, f.right, chars->vertical, a);
  }
}

void fill_inside(Desk& desk, Window& window) {
  const Rect in = window.inside();
  for (int r = in.top; r <= in.bottom; ++r)
    for (int c = in.left; c <= in.right; ++c) desk.put(r, c, desk.fill_char(), window.text_attr);
  window.row = 0;
  window.col = 0;
}

// The shadow's cells: two columns right of the frame from one row down, then the row below the
// frame from two columns in.
std::vector<std::pair<int, int>> shadow_cells(const Rect& f) {
  std::vector<std::pair<int, int>> cells;
  for (int r = f.top + 1; r <= f.bottom + 1; ++r)
    for (int c = f.right + 1; c <= f.right + 2; ++c) cells.emplace_back(r, c);
  for (int c = f.left + 2; c <= f.right; ++c) cells.emplace_back(f.bottom + 1, c);
  std::erase_if(cells, [](const auto& rc) { return !platform::Screen::contains(rc.first, rc.second); });
  return cells;
}

bool has(Centre centre, Centre axis) { return (static_cast<int>(centre) & static_cast<int>(axis)) != 0; }

}  // namespace

bool open_window(Desk& desk, Rect frame, Box box, Colors colors) {
  if (!valid_box(box)) return desk.fail(Error::invalid_box);
  if (!frame_fits(frame, box)) return desk.fail(Error::invalid_coordinates);
  try {
    Window window;
    window.frame = frame;
    window.box = box;
    window.border_attr = colors.border;
    window.text_attr = colors.window;
    window.attr = colors.window;
    window.under = inner(desk).screen.copy_out(frame);
    inner(desk).windows.push_back(std::move(window));
  } catch (const std::bad_alloc&) {
    return desk.fail(Error::memory);
  }
  Window& window = inner(desk).windows.back();
  draw_border(desk, window);
  fill_inside(desk, window);
  inner(desk).sync_cursor();
  desk.set_error(Error::none);
  return true;
}

bool open_centred(Desk& desk, Centre centre, Rect frame, Box box, Colors colors) {
  if (has(centre, Centre::across)) {
    const int width = frame.width();
    frame.left = (platform::kScreenCols - width) / 2;
    frame.right = frame.left + width - 1;
  }
  if (has(centre, Centre::down)) {
    const int height = frame.height();
    frame.top = (platform::kScreenRows - height) / 2;
    frame.bottom = frame.top + height - 1;
  }
  return open_window(desk, frame, box, colors);
}

bool close_window(Desk& desk) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  auto& screen = inner(desk).screen;
  for (auto it = window->shadow_under.rbegin(); it != window->shadow_under.rend(); ++it)
    screen.at(it->row, it->col) = it->cell;
  screen.copy_in(window->frame, window->under);
  inner(desk).windows.pop_back();
  inner(desk).sync_cursor();
  return true;
}

bool shadow(Desk& desk, std::uint8_t attr) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  const auto cells = shadow_cells(window->frame);
  if (window->shadow_under.empty()) {
    for (const auto& [r, c] : cells) window->shadow_under.push_back({r, c, inner(desk).screen.at(r, c)});
  }
  for (const auto& [r, c] : cells) desk.recolor(r, c, attr);
  return true;
}

bool title(Desk& desk, std::string_view text, TitlePlace place, std::uint8_t attr) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  if (!window->bordered()) return desk.fail(Error::no_border);
  const int width = window->frame.width();
  const int length = static_cast<int>(text.size());
  if (length > width - 2) return desk.fail(Error::too_long);
  const int column = place == TitlePlace::centred ? (width - length) / 2 : 1;
  for (int i = 0; i < length; ++i)
    desk.put(window->frame.top, window->frame.left + column + i, static_cast<std::uint8_t>(text[i]), attr);
  return true;
}

bool border_text(Desk& desk, std::string_view text, Border border, int column, std::uint8_t attr) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  if (!window->bordered()) return desk.fail(Error::no_border);
  const Rect& f = window->frame;
  if (column < 0 || column >= f.width() - 1) return desk.fail(Error::invalid_coordinates);
  const int row = border == Border::bottom ? f.bottom : f.top;
  for (std::size_t i = 0; i < text.size() && f.left + column + static_cast<int>(i) < f.right; ++i)
    desk.put(row, f.left + column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  return true;
}

bool window_line(Desk& desk, int row, int column, int length, Box box, std::uint8_t attr) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  const auto chars = box_chars(box);
  if (!chars) return desk.fail(Error::invalid_box);
  const Rect in = window->inside();
  if (row < 0 || row >= in.height() || column < 0 || column >= in.width()) return desk.fail(Error::invalid_coordinates);
  const int end = std::min(column + length, in.width());
  for (int c = column; c < end; ++c) desk.put(in.top + row, in.left + c, chars->horizontal, attr);
  if (window->bordered() && length > 0) {
    if (column == 0) desk.put(in.top + row, window->frame.left, line_joint(window->box, box, true), attr);
    if (end == in.width()) desk.put(in.top + row, window->frame.right, line_joint(window->box, box, false), attr);
  }
  return true;
}

bool clear_window(Desk& desk) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  fill_inside(desk, *window);
  inner(desk).sync_cursor();
  return true;
}

std::optional<WindowPlace> active_window(const Desk& desk) {
  const Window* window = inner(desk).active();
  if (!window) return std::nullopt;
  return WindowPlace{window->inside(), window->row, window->col, window->attr};
}

}  // namespace kit
