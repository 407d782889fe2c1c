/*
 * Looks up the code page 437 characters for window borders and for the joints of dividing lines.
 */
#include "kit/box.hpp"

namespace kit {

namespace {

// A joint takes its vertical stroke from the border's sides and its horizontal stroke from the
// line, hence two separate tests.
bool double_sides(Box box) { return box == Box::double_line || box == Box::double_side; }
bool double_horizontal(Box box) { return box == Box::double_line || box == Box::double_top; }

}  // namespace

std::optional<BoxChars> box_chars(Box box) {
  switch (box) {
    case Box::single: return BoxChars{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9};
    case Box::double_line: return BoxChars{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC};
    case Box::double_top: return BoxChars{0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE};
    case Box::double_side: return BoxChars{0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD};
    case Box::none: break;
  }
  // Box::none and numbers outside the enumeration, such as 4, both end here; valid_box therefore
  // has to admit none separately.
  return std::nullopt;
}

bool valid_box(Box box) { return box == Box::none || box_chars(box).has_value(); }

std::uint8_t line_joint(Box border_box, Box line_box, bool left) {
  const bool dside = double_sides(border_box);
  const bool dline = double_horizontal(line_box);
  // A double_side border with a single line gives 0xC7 on the left.
  if (dside && dline) return left ? 0xCC : 0xB9;  // ╠ ╣
  if (dside) return left ? 0xC7 : 0xB6;           // ╟ ╢
  if (dline) return left ? 0xC6 : 0xB5;           // ╞ ╡
  return left ? 0xC3 : 0xB4;                      // ├ ┤
}

}  // namespace kit
