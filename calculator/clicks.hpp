#pragma once
// Waiting for a mouse click the way the calculator needs it: the pointer shows only while
// waiting, a left (or middle) button still held from the last click must be let go first, a
// right button still held counts again at once, and a click counts the moment its button goes
// down. Mouse reports are taken one at a time, so no press is lost however fast it follows.

#include "platform/mouse.hpp"
#include "platform/screen.hpp"
#include "platform/terminal.hpp"

namespace calculator {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

class ClickWaiter {
 public:
  ClickWaiter(platform::Terminal& terminal, platform::MouseDriver& mouse, const platform::Screen& screen)
      : terminal_(terminal), mouse_(mouse), screen_(screen) {}

  // Shows the screen, waits for a press and returns the buttons and the position (mouse units).
  // A terminal that went away answers as a right-button press.
  platform::MouseReport wait();

 private:
  // Takes one input event (waiting up to timeout_ms); false when none came.
  bool read_state(int timeout_ms);
  // Brings the buttons of the last press up to date before the next press is looked for.
  void let_go_of_last_press();

  int buttons() const { return hung_up_ ? kRightButton : mouse_.status().buttons; }

  platform::Terminal& terminal_;
  platform::MouseDriver& mouse_;
  const platform::Screen& screen_;
  bool returned_ = false;  // state_ is a press that a wait has returned already
  bool hung_up_ = false;
};

}  // namespace calculator
