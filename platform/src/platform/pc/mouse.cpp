#include "platform/pc/mouse.hpp"

#include <algorithm>

namespace platform {

MouseReport apply_mouse_change(const MouseReport& before, const MouseChange& change) {
  MouseReport after = before;
  after.x = change.col * 8;
  after.y = change.row * 8;
  if (change.motion) return after;
  if (change.pressed) {
    after.buttons |= change.button;
  } else if (change.button == 0) {
    after.buttons = 0;
  } else {
    after.buttons &= ~change.button;
  }
  return after;
}

bool MouseDriver::reset() {
  state_ = MouseReport{kScreenCols * 4, kScreenRows / 2 * 8, 0};
  set_counter(-1);
  return present();
}

void MouseDriver::show_pointer() { set_counter(std::min(counter_ + 1, 0)); }

void MouseDriver::hide_pointer() { set_counter(counter_ - 1); }

void MouseDriver::set_counter(int counter) {
  const bool was_visible = pointer_visible();
  counter_ = counter;
  if (pointer_visible() != was_visible) terminal_.set_pointer_visible(pointer_visible());
}

void MouseDriver::update(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::mouse) state_ = event.mouse;
}

InputEvent MouseDriver::read(int timeout_ms) {
  const InputEvent event = terminal_.poll(timeout_ms);
  update(event);
  return event;
}

std::optional<MouseReport> wait_for_click(MouseDriver& mouse) {
  mouse.show_pointer();
  bool gone = false;
  while (!gone && mouse.status().buttons == 1) gone = mouse.read(kUntilInput).kind == InputEvent::Kind::hangup;
  while (!gone && mouse.status().buttons == 0) gone = mouse.read(kUntilInput).kind == InputEvent::Kind::hangup;
  mouse.hide_pointer();
  if (gone) return std::nullopt;
  return mouse.status();
}

}  // namespace platform
