#pragma once
// Border characters of the box types and the joints where window lines meet a border (pure).

#include <cstdint>
#include <optional>

#include "kit/desk.hpp"

namespace kit {

struct BoxChars {
  std::uint8_t top_left, top, top_right, side, bottom_left, bottom, bottom_right;
};

// The characters of a box type; nullopt for an unknown box type (and for Box::none).
std::optional<BoxChars> box_chars(Box box);
// Whether the number is a box type a window accepts.
bool valid_box(Box box);
// The joint a horizontal line of line_box makes with a side border of border_box, on the left
// (├) or on the right (┤).
std::uint8_t line_joint(Box border_box, Box line_box, bool left);

}  // namespace kit
