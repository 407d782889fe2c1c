#pragma once
// Waiting for a mouse click (or a key) the way the calculator needs it: the pointer shows only
// while waiting, a left (or middle) button still held from the last click must be let go
// first, a right button still held counts again at once, and a click counts the moment its
// button goes down. A right button that joins a left one within a moment makes the two one
// press of both, as a user means it who presses them together. Mouse reports are taken one at
// a time, so no press is lost however fast it follows; keys wait their turn in order.

#include <deque>

#include "platform/pc/keys.hpp"
#include "platform/pc/mouse.hpp"
#include "platform/pc/screen.hpp"
#include "platform/terminal/terminal.hpp"

namespace calculator {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// A click (its buttons and position in mouse units) or a key.
struct Press {
  enum class Kind { click, key };
  Kind kind = Kind::click;
  platform::MouseReport click;
  platform::keys::Key key = 0;
};

class ClickWaiter {
 public:
  ClickWaiter(platform::Terminal& terminal, platform::MouseDriver& mouse, const platform::Screen& screen)
      : terminal_(terminal), mouse_(mouse), screen_(screen) {}

  // Shows the screen and waits for a press or a key. A terminal that went away answers as a
  // right-button press.
  Press wait();
  // A wait that closes a panel: any press or key. A key that ends the program stays to be
  // read again, as a right button still held does.
  void wait_to_close();

 private:
  // Takes one input event (waiting up to timeout_ms); false when none came.
  bool read_state(int timeout_ms);
  // Brings the buttons of the last press up to date before the next press is looked for.
  void let_go_of_last_press();
  // The buttons that join a left press before it is let go, within a moment.
  int buttons_joining_left();

  int buttons() const { return hung_up_ ? kRightButton : mouse_.status().buttons; }

  platform::Terminal& terminal_;
  platform::MouseDriver& mouse_;
  const platform::Screen& screen_;
  std::deque<platform::keys::Key> keys_;
  bool returned_ = false;  // the mouse state is a press that a wait has returned already
  bool hung_up_ = false;
};

}  // namespace calculator
