#pragma once
// The terminal description's strings for drawing a screen by hand, and the palette it allows.
// Needs a loaded terminal description (curses started, or setupterm).

#include <cstdint>
#include <string>

#include "platform/terminal/text_style.hpp"

namespace platform::tty {

// The palette of the loaded description, from its colour and pair counts (not from curses'
// COLORS, which stays 0 until colours are started).
Palette palette_of_description();

// Curses sends its output in pieces, one at every cursor jump, which shows as tearing over a
// slow line; a screen drawn by hand with these strings goes out in one write per update.
// Terminals that lack a string, or whose last cell would scroll the screen, are drawn through
// curses (complete is false).
struct DrawStrings {
  bool complete = false;
  const char* cup = nullptr;
  const char* sgr0 = nullptr;
  const char* clear = nullptr;
  const char* bold = "";
  const char* blink = "";
  const char* reverse = "";
  const char* setaf = nullptr;
  const char* setab = nullptr;

  static DrawStrings of_description(Palette palette);

  // A terminal string as tputs sends it: its padding turned into delays or fill characters.
  static void append(std::string& out, const char* string);
  void append_cursor_move(std::string& out, int row, int col) const;
  // Everything off, then what the style asks for.
  void append_style(std::string& out, const TextStyle& style, Palette palette) const;
};

// Loads the description of the terminal type named by TERM, for the terminal open as fd, without
// starting curses; false when the type is unknown.
bool load_description(int fd);
// What switching to a PC attribute sends under the loaded description, as the screen drawn by
// hand sends it.
std::string attribute_bytes(std::uint8_t attr);

}  // namespace platform::tty
