#pragma once
// What the programs need of a terminal: show the screen, deliver keys and mouse reports.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/keys.hpp"
#include "platform/pc/screen.hpp"

namespace platform {

// Mouse state after an event: position in mouse units (8 per cell: column = x / 8,
// row = y / 8) and the buttons held (1 left, 2 right, 4 middle).
struct MouseReport {
  int x = 0;
  int y = 0;
  int buttons = 0;
  int row() const { return y / 8; }
  int col() const { return x / 8; }
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct InputEvent {
  enum class Kind { none, key, mouse, resize, hangup };
  Kind kind = Kind::none;
  keys::Key key = 0;
  MouseReport mouse;

  static InputEvent of_key(keys::Key k) { return {Kind::key, k, {}}; }
  static InputEvent of_mouse(MouseReport m) { return {Kind::mouse, 0, m}; }
};

// What lies beneath one cell of a pop-up: the terminal bytes that draw it from the default
// colours on, at a cell of the pop-up.
struct CellBeneath {
  CellPos at;
  std::string bytes;
};

// The timeout of a poll that sleeps until an event comes.
inline constexpr int kUntilInput = -1;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the terminal show the screen, cursor included; only changed cells need to be sent.
  virtual void present(const Screen& screen) = 0;
  // Waits up to timeout_ms (0: do not wait; negative: until an event comes) for one input
  // event; Kind::none when nothing came.
  virtual InputEvent poll(int timeout_ms) = 0;
  // Whether mouse reports can come at all ("no mouse driver" otherwise).
  virtual bool has_mouse() const = 0;
  virtual void set_pointer_visible(bool visible) = 0;
  // The terminal's own bell.
  virtual void bell() = 0;
  // Loses the input the terminal has received and the program has not read yet: keys typed or
  // pasted ahead of a question must not answer it before it is on the screen.
  virtual void drop_pending_input() {}

  // Hands the terminal over to another program: the screen of before the program started, the
  // terminal modes of then, the cursor shown, no mouse reports. Nothing is drawn until resume.
  virtual void suspend() {}
  // Takes the terminal back: modes and mouse reports as before suspend, the size as it is now,
  // every cell drawn again at the next present.
  virtual void resume() {}
  // While suspended: writes UTF-8 text as a program writing lines would, in the modes of program
  // start (set again first: the program that ran may have changed them), from column 0 of a line
  // (the next one when the cursor was left elsewhere).
  virtual void write_text(std::string_view) {}
  // While suspended: waits for one key and reads it whole (all bytes of its sequence) without
  // echo; the key itself does not matter. Keys typed before it was called are lost: they came
  // before the text that asks for the key could be seen.
  virtual void wait_any_key() {}
};

}  // namespace platform
