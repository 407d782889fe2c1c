#include "calendar/screens/page_break.hpp"

#include <string_view>

#include "kit/keywait.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kHint = "Weiter mit Return";
constexpr std::string_view kBorderLine = "─────────────────"_cp437;
constexpr int kHintColumn = 57;
constexpr std::uint8_t kBlink = 0x80;

// The rows of the active window's inside; the screen's rows without a window.
int inside_height(const kit::Desk& desk) {
  const auto window = kit::active_window(desk);
  return window ? window->inside.height() : platform::kScreenRows;
}

}  // namespace

bool page_break(kit::Desk& desk, std::uint8_t text_attr, HintStyle style) {
  const bool blinking = style == HintStyle::blinking;
  const auto hint_attr = static_cast<std::uint8_t>(blinking ? text_attr | kBlink : text_attr);
  kit::border_text(desk, kHint, kit::Border::bottom, kHintColumn, hint_attr);
  kit::cursor_visible(desk, blinking);
  const bool go_on = kit::wait_key(desk) != platform::keys::kEsc;
  kit::cursor_visible(desk, false);
  if (go_on) kit::border_text(desk, kBorderLine, kit::Border::bottom, kHintColumn, text_attr);
  return go_on;
}

RowsSinceBreak::RowsSinceBreak(kit::Desk& desk) : height_(inside_height(desk)) {}

}  // namespace calendar
