#include "calculator/clicks.hpp"

namespace calculator {

namespace {

constexpr int kPollMs = 100;

}  // namespace

bool ClickWaiter::read_state(int timeout_ms) {
  const platform::InputEvent event = terminal_.poll(timeout_ms);
  switch (event.kind) {
    case platform::InputEvent::Kind::mouse: state_ = event.mouse; return true;
    case platform::InputEvent::Kind::resize: terminal_.present(screen_); return true;
    case platform::InputEvent::Kind::hangup:
      hung_up_ = true;
      state_.buttons = kRightButton;
      return true;
    case platform::InputEvent::Kind::key: return true;  // the calculator is worked with the mouse alone
    case platform::InputEvent::Kind::none: return false;
  }
  return false;
}

void ClickWaiter::let_go_of_last_press() {
  const int held = state_.buttons;
  if (held & kRightButton) {
    // Only what has arrived already can show that the right button was let go.
    while (!hung_up_ && state_.buttons == held && read_state(0)) {
    }
    return;
  }
  while (!hung_up_ && state_.buttons == held) read_state(kPollMs);
}

platform::MouseReport ClickWaiter::wait() {
  terminal_.present(screen_);
  terminal_.set_pointer_visible(true);
  if (returned_) let_go_of_last_press();
  while (!hung_up_ && state_.buttons == 0) read_state(kPollMs);
  returned_ = true;
  terminal_.set_pointer_visible(false);
  return state_;
}

}  // namespace calculator
