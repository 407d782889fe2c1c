#pragma once
// The real terminal (ncursesw) and the PC speaker (ALSA) behind the platform interfaces.

#include <memory>

#include "platform/pc/speaker.hpp"
#include "platform/terminal/terminal.hpp"

namespace platform {

struct TerminalOptions {
  bool mouse = true;
  bool alternate_screen = true;
  // A terminal smaller than the PC screen is asked to grow (not inside tmux or screen, not with
  // KMX_RESIZE=off) and gets its size back when the program ends.
  bool ask_for_room = false;
};

// Starts curses on the controlling terminal (alternate screen); restores the terminal on every
// way out (normal exit, signals, the error exit). nullptr with a message on stderr when there is no terminal.
std::unique_ptr<Terminal> open_terminal(const TerminalOptions& options = {});

// The PC speaker: ALSA square wave of 1193182/divisor Hz for ~0.1 s; where no sound device opens,
// the terminal bell once per sequence (bell may be null: then write BEL to the tty). Env KMX_SOUND=off|bell|alsa.
std::unique_ptr<Speaker> open_speaker(Terminal* bell);

// The sound device of open_speaker alone, for tones that must not ring the bell: nullptr where
// none opens and where KMX_SOUND is off or bell.
std::unique_ptr<Speaker> open_sound_device();

}  // namespace platform
