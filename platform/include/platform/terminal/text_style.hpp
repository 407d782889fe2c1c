#pragma once
// PC text attributes as a terminal shows them: colour pairs, bold and blink. Pure, so that the
// terminal backend only hands the results to curses.

#include <cstdint>

namespace platform {

// What the terminal can show: 16 foreground colours, 8 (bright foregrounds shown bold), or none.
enum class Palette { sixteen, eight, mono };

// The terminal's colour number of a PC colour 0..15 (the PC orders blue and red the other way).
constexpr int terminal_colour(int pc_colour) {
  constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc_colour & 7] + (pc_colour & 8);
}

struct TextStyle {
  int pair = 0;  // colour pair number; 0 is the terminal's own colours
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct PairColours {
  int foreground = 0;
  int background = 0;
  friend bool operator==(const PairColours&, const PairColours&) = default;
};

// The palette of a terminal with this many colours and colour pairs: bright colours of their own
// need 16 colours and (for drawing through curses) about a pair for each of the 8 x 16
// combinations; 8 colours show bright ones bold.
Palette palette_for(int colours, int pairs);
// Colour pairs to set up: 1..pair_count(palette).
int pair_count(Palette palette);
// The colours of a pair, in the terminal's numbers.
PairColours pair_colours(int pair, Palette palette);
// The style of a PC attribute (background * 16 + foreground, bit 7 blink).
TextStyle text_style(std::uint8_t attr, Palette palette);

}  // namespace platform
