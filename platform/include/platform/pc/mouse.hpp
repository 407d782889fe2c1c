#pragma once
// The mouse driver as the programs use it (the services of INT 33h): presence and reset,
// pointer shown and hidden by a counter, position in mouse units (8 per cell) and buttons.
// The driver keeps no device of its own: it follows the mouse reports of the terminal.

#include <optional>

#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal.hpp"

namespace platform {

// Applies one change reported by the terminal to the buttons held and the position. A terminal
// larger than 80 x 25 reports positions beyond the screen as they are, so that a click there
// hits nothing (moved onto the edge it would hit the last row's or column's field).
MouseReport apply_mouse_change(const MouseReport& before, const MouseChange& change);

class MouseDriver {
 public:
  explicit MouseDriver(Terminal& terminal) : terminal_(terminal) {}

  // Function 0: whether a driver is present; resets the state (pointer hidden, counter -1,
  // position at the middle of the screen, no button held).
  bool reset();
  bool present() const { return terminal_.has_mouse(); }

  // Functions 1 and 2: the pointer shows while the counter is 0; hiding counts down without a
  // limit, showing counts up to 0, so every hide needs its show.
  void show_pointer();
  void hide_pointer();
  bool pointer_visible() const { return counter_ == 0; }

  // Function 3: position and buttons as the last report left them.
  const MouseReport& status() const { return state_; }

  // Takes a mouse event into the state; other events leave it alone.
  void update(const InputEvent& event);

  // Reads the next input event (waiting up to timeout_ms) and takes it into the state.
  // Returns the event, so that callers can see keys, resizes and a hangup.
  InputEvent read(int timeout_ms);

 private:
  void set_counter(int counter);

  Terminal& terminal_;
  MouseReport state_{kScreenCols * 4, kScreenRows / 2 * 8, 0};
  int counter_ = -1;
};

// Waits for a click: shows the pointer, lets a left button still held from the last click go
// up, then waits for any button to go down and returns the state and position of that moment
// (a key acts when its button goes down). Hides the pointer again. std::nullopt when the
// terminal has gone.
std::optional<MouseReport> wait_for_click(MouseDriver& mouse);

}  // namespace platform
