#pragma once
// The shell's screen around a run on a terminal borrowed from it: where the shell's cursor stood,
// asked of the terminal with a cursor report and put back afterwards, and what leaves a
// full-screen program's screen when that program could not leave it itself.

#include <termios.h>

#include <optional>
#include <string_view>

namespace platform::tty {

// A cursor position as the terminal reports it, row and column from 1.
struct CursorPosition {
  int row = 0;
  int col = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// The cursor position in a device status report, ESC [ row ; column R (the last one in reply).
std::optional<CursorPosition> parse_position_report(std::string_view reply);

// Where the cursor of the terminal fd stands, asked with a device status report while the
// terminal neither echoes nor waits for a line; modes are its modes, which it has again after.
// nullopt when the terminal does not answer in time.
std::optional<CursorPosition> cursor_position(int fd, const termios& modes);

// Puts the cursor of the terminal fd at position.
void move_cursor(int fd, CursorPosition position);

// Leaves the alternate screen, shows the cursor and resets the colours, on the terminals whose
// description offers an alternate screen (the only ones ever borrowed). Written as it stands,
// also from a process that has nothing but the terminal.
inline constexpr std::string_view kLeaveFullScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";

}  // namespace platform::tty
