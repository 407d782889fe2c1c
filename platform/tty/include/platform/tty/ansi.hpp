#pragma once
// The ANSI sequences that are written as they stand, without the terminal's description:
// colours by SGR, clearing the screen, asking for a window size. In a header of their own, so
// that a program that writes plain text to its standard output uses them without opening a
// terminal.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_room.hpp"
#include "platform/terminal/text_style.hpp"

namespace platform::tty {

inline constexpr std::string_view kResetColours = "\x1b[0m";
inline constexpr std::string_view kClearTerminal = "\x1b[H\x1b[2J";

// Select Graphic Rendition for a PC attribute: the eight colours, bright foregrounds as 90..97
// (which every colour terminal of today takes), blink as blink.
inline std::string plain_sgr(std::uint8_t attr) {
  const int fg = terminal_colour(attr & 15);
  const int bg = terminal_colour((attr >> 4) & 7);
  std::string s = "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";" + std::to_string(40 + bg);
  if (attr & 0x80) s += ";5";
  return s + "m";
}

// The window operation that asks the terminal for a size in characters, CSI 8 ; rows ; cols t
// (terminals take it or ignore it).
inline std::string size_request(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

}  // namespace platform::tty
