#pragma once
// The frames of the text screen: the line styles a box is drawn in and their code page 437
// characters (pure).

#include <cstdint>

namespace platform {

// The line styles of a box frame.
enum class BoxStyle {
  single,         // ┌ ┐ └ ┘ ─ │
  double_line,    // ╔ ╗ ╚ ╝ ═ ║
  double_across,  // ╒ ╕ ╘ ╛ ═ │  (double top and bottom, single sides)
  double_down,    // ╓ ╖ ╙ ╜ ─ ║  (single top and bottom, double sides)
  solid,          // █ all round
};

// The characters of a frame: its corners, the top and bottom lines, the sides.
struct FrameChars {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr FrameChars frame_chars(BoxStyle style) {
  switch (style) {
    case BoxStyle::single: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case BoxStyle::double_line: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case BoxStyle::double_across: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case BoxStyle::double_down: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case BoxStyle::solid: return {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};
  }
  return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
}

}  // namespace platform
