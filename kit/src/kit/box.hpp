#pragma once
// The frames of the box types, and the joints where window lines meet a border (pure).

#include <cstdint>
#include <optional>

#include "kit/desk.hpp"
#include "platform/pc/box_style.hpp"

namespace kit {

// The characters of a box type; nullopt for an unknown box type (and for Box::none).
std::optional<platform::FrameChars> box_chars(Box box);
// Whether the number is a box type a window accepts.
bool valid_box(Box box);
// The joint a horizontal line of line_box makes with a side border of border_box, on the left
// (├) or on the right (┤).
std::uint8_t line_joint(Box border_box, Box line_box, bool left);

}  // namespace kit
