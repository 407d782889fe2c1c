#include "calculator/clicks.hpp"

namespace calculator {

namespace {

constexpr int kPollMs = 100;

}  // namespace

bool ClickWaiter::read_state(int timeout_ms) {
  const platform::InputEvent event = mouse_.read(timeout_ms);
  if (event.kind == platform::InputEvent::Kind::hangup) hung_up_ = true;
  if (event.kind == platform::InputEvent::Kind::resize) terminal_.present(screen_);
  return event.kind != platform::InputEvent::Kind::none;
}

void ClickWaiter::let_go_of_last_press() {
  const int held = buttons();
  if (held & kRightButton) {
    // Only what has arrived already can show that the right button was let go.
    while (!hung_up_ && buttons() == held && read_state(0)) {
    }
    return;
  }
  while (!hung_up_ && buttons() == held) read_state(kPollMs);
}

platform::MouseReport ClickWaiter::wait() {
  terminal_.present(screen_);
  mouse_.show_pointer();
  if (returned_) let_go_of_last_press();
  while (!hung_up_ && buttons() == 0) read_state(kPollMs);
  returned_ = true;
  mouse_.hide_pointer();
  platform::MouseReport click = mouse_.status();
  click.buttons = buttons();
  return click;
}

}  // namespace calculator
