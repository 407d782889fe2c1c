#pragma once
// While the terminal is smaller than the PC screen the user sees only the notice that asks for a
// larger one. Keys and clicks typed then are not acted upon: an Esc typed unseen would end a
// dialog, or the program on the menu bar. The bell answers them, at most once a second, so that
// a held key or a paste does not ring on. Resizes and hang-ups still act.

#include "platform/terminal/terminal.hpp"

namespace platform {

class TooSmallInput {
 public:
  enum class Verdict { pass, drop, drop_with_bell };

  static constexpr long long kBellGapMs = 1000;

  // What becomes of an event that comes while the terminal is too small, at a time in ms.
  Verdict judge(const InputEvent& event, long long now_ms) {
    const bool pressed =
        event.kind == InputEvent::Kind::key || (event.kind == InputEvent::Kind::mouse && event.mouse.buttons != 0);
    if (!pressed) return event.kind == InputEvent::Kind::mouse ? Verdict::drop : Verdict::pass;
    if (rung_ && now_ms - last_bell_ms_ < kBellGapMs && now_ms >= last_bell_ms_) return Verdict::drop;
    rung_ = true;
    last_bell_ms_ = now_ms;
    return Verdict::drop_with_bell;
  }

 private:
  bool rung_ = false;
  long long last_bell_ms_ = 0;
};

}  // namespace platform
