#include "kit/print.hpp"

#include <cstdarg>

#include "kit/desk_state.hpp"
#include "kit/text_rows.hpp"
#include "platform/text/text_format.hpp"

namespace kit {

namespace {

using platform::Rect;

void scroll_up(Desk& desk, const Window& window) {
  const Rect in = window.inside();
  auto& screen = inner(desk).screen;
  for (int r = in.top; r < in.bottom; ++r)
    for (int c = in.left; c <= in.right; ++c) screen.at(r, c) = screen.at(r + 1, c);
  for (int c = in.left; c <= in.right; ++c) desk.put(in.bottom, c, ' ', window.text_attr);
}

void line_end(Desk& desk, Window& window) {
  window.col = 0;
  if (window.row + 1 < window.inside().height()) {
    ++window.row;
  } else {
    scroll_up(desk, window);
  }
}

void put_char(Desk& desk, Window& window, std::uint8_t ch) {
  const Rect in = window.inside();
  if (window.col >= in.width()) line_end(desk, window);
  desk.put(in.top + window.row, in.left + window.col, ch, window.attr);
  ++window.col;
}

}  // namespace

bool print(Desk& desk, std::string_view text) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  bool ok = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    switch (ch) {
      case '\n': line_end(desk, *window); break;
      case '\r': window->col = 0; break;
      case '\b':
        if (window->col > 0) --window->col;
        break;
      case '\t': {
        const int next = (window->col / 8 + 1) * 8;
        while (window->col < next && window->col < window->inside().width()) put_char(desk, *window, ' ');
        break;
      }
      case '\a': inner(desk).terminal.bell(); break;
      case 0x1A: break;
      case 0x1B:
        if (i + 2 < text.size() && text[i + 1] == 'A') {
          window->attr = static_cast<std::uint8_t>(text[i + 2]);
          i += 2;
        } else {
          ok = desk.fail(Error::invalid_format);
        }
        break;
      default: put_char(desk, *window, ch);
    }
  }
  inner(desk).sync_cursor();
  return ok;
}

bool print_f(Desk& desk, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const auto text = platform::try_vformat(format, args);
  va_end(args);
  if (!text) return desk.fail(Error::invalid_format);
  return print(desk, *text);
}

bool print_centred(Desk& desk, std::string_view text) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  const int width = window->inside().width();
  const int length = static_cast<int>(text.size());
  if (length > width) return desk.fail(Error::too_long);
  window->col = (width - length) / 2;
  return print(desk, text);
}

bool print_rows(Desk& desk, std::string_view text) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  for (const std::string& row : text_rows(text, static_cast<std::size_t>(window->inside().width()))) {
    line_end(desk, *window);
    for (const char ch : row) put_char(desk, *window, static_cast<std::uint8_t>(ch));
  }
  inner(desk).sync_cursor();
  return true;
}

bool print_at(Desk& desk, int row, int column, std::uint8_t attr, std::string_view text) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  const Rect in = window->inside();
  if (row < 0 || row >= in.height() || column < 0 || column >= in.width()) return desk.fail(Error::invalid_coordinates);
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < in.width(); ++i)
    desk.put(in.top + row, in.left + column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  return true;
}

void print_screen(Desk& desk, int row, int column, std::uint8_t attr, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    desk.put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
}

bool move_cursor(Desk& desk, int row, int column) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  const Rect in = window->inside();
  if (row < 0 || row >= in.height() || column < 0 || column >= in.width()) return desk.fail(Error::invalid_coordinates);
  window->row = row;
  window->col = column;
  inner(desk).sync_cursor();
  return true;
}

bool text_attr(Desk& desk, std::uint8_t attr) {
  Window* window = inner(desk).active();
  if (!window) return desk.fail(Error::no_active_window);
  window->attr = attr;
  return true;
}

void cursor_visible(Desk& desk, bool on) { inner(desk).screen.cursor().visible = on; }

}  // namespace kit
