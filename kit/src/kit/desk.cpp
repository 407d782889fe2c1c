#include "kit/desk.hpp"

#include <algorithm>

#include "kit/desk_state.hpp"

namespace kit {

platform::Rect Window::inside() const {
  if (!bordered()) return frame;
  return {frame.top + 1, frame.left + 1, frame.bottom - 1, frame.right - 1};
}

void DeskState::sync_cursor() {
  const Window* window = active();
  if (!window) return;
  const auto in = window->inside();
  auto& cursor = screen.cursor();
  cursor.row = in.top + window->row;
  cursor.col = in.left + std::min(window->col, in.width() - 1);
}

DeskState& inner(Desk& desk) { return *desk.state_; }
const DeskState& inner(const Desk& desk) { return *desk.state_; }

Desk::Desk(platform::Terminal& terminal, platform::Clock& clock, platform::Speaker& speaker)
    : state_(std::make_unique<DeskState>(terminal, clock, speaker)) {
  state_->mouse.enabled = terminal.has_mouse();
}

Desk::~Desk() = default;

const platform::Screen& Desk::screen() const { return state_->screen; }
platform::Clock& Desk::clock() { return state_->clock; }
platform::Speaker& Desk::speaker() { return state_->speaker; }

void Desk::set_attr_map(AttrMap map) { state_->attr_map = std::move(map); }
std::uint8_t Desk::map_attr(std::uint8_t attr) const { return state_->attr_map ? state_->attr_map(attr) : attr; }
void Desk::set_bios_output(bool on) { state_->bios_output = on; }
bool Desk::bios_output() const { return state_->bios_output; }

void Desk::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  state_->screen.put(row, col, ch, map_attr(attr));
}

void Desk::recolor(int row, int col, std::uint8_t attr) {
  if (platform::Screen::contains(row, col)) state_->screen.at(row, col).attr = map_attr(attr);
}

Error Desk::last_error() const { return state_->last_error; }
void Desk::set_error(Error error) { state_->last_error = error; }

std::uint8_t Desk::fill_char() const { return state_->fill_char; }
void Desk::set_fill_char(std::uint8_t ch) { state_->fill_char = ch; }

void Desk::present() {
  state_->sync_cursor();
  present_as_is();
}

void Desk::present_as_is() { state_->terminal.present(state_->screen); }

}  // namespace kit
