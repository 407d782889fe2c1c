#include "calculator/clicks.hpp"

#include "calculator/keyboard.hpp"

namespace calculator {

namespace {

// How long a right button may follow a left one and still count as pressed together: long
// enough for two fingers, short enough that a single click feels immediate.
constexpr int kTogetherReads = 4;
constexpr int kTogetherMs = 25;

}  // namespace

bool ClickWaiter::read_state(int timeout_ms) {
  const platform::InputEvent event = mouse_.read(timeout_ms);
  if (event.kind == platform::InputEvent::Kind::hangup) hung_up_ = true;
  if (event.kind == platform::InputEvent::Kind::resize) terminal_.present(screen_);
  if (event.kind == platform::InputEvent::Kind::key) keys_.push_back(event.key);
  return event.kind != platform::InputEvent::Kind::none;
}

void ClickWaiter::let_go_of_last_press() {
  const int held = buttons();
  if (held & kRightButton) {
    // Only what has arrived already can show that the right button was let go.
    while (!hung_up_ && buttons() == held && read_state(0)) {}
    return;
  }
  while (!hung_up_ && keys_.empty() && buttons() == held) read_state(platform::kUntilInput);
}

int ClickWaiter::buttons_joining_left() {
  for (int i = 0; i < kTogetherReads && !hung_up_ && buttons() == kLeftButton; ++i) read_state(kTogetherMs);
  const int now = buttons();
  return (now & kLeftButton) ? now : kLeftButton;
}

Press ClickWaiter::wait() {
  terminal_.present(screen_);
  mouse_.show_pointer();
  if (returned_) let_go_of_last_press();
  while (!hung_up_ && keys_.empty() && buttons() == 0) read_state(platform::kUntilInput);
  mouse_.hide_pointer();
  Press press;
  if (!hung_up_ && !keys_.empty()) {
    press.kind = Press::Kind::key;
    press.key = keys_.front();
    keys_.pop_front();
    return press;
  }
  returned_ = true;
  press.click = mouse_.status();
  press.click.buttons = buttons();
  if (press.click.buttons == kLeftButton) press.click.buttons = buttons_joining_left();
  return press;
}

void ClickWaiter::wait_to_close() {
  const Press press = wait();
  if (press.kind == Press::Kind::key && ends_program(press.key)) keys_.push_front(press.key);
}

}  // namespace calculator
