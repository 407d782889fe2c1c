#pragma once
// What the programs need of a terminal: show the screen, deliver keys and mouse reports.

#include <cstdint>

#include "platform/keys.hpp"
#include "platform/screen.hpp"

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
};

}  // namespace platform
