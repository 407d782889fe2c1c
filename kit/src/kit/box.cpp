#include "kit/box.hpp"

namespace kit {

namespace {

bool double_sides(Box box) { return box == Box::double_line || box == Box::double_side; }
bool double_horizontal(Box box) { return box == Box::double_line || box == Box::double_top; }

}  // namespace

// The box types are the screen's line styles under the numbers callers pass.
std::optional<platform::FrameChars> box_chars(Box box) {
  using platform::BoxStyle;
  switch (box) {
    case Box::single: return platform::frame_chars(BoxStyle::single);
    case Box::double_line: return platform::frame_chars(BoxStyle::double_line);
    case Box::double_top: return platform::frame_chars(BoxStyle::double_across);
    case Box::double_side: return platform::frame_chars(BoxStyle::double_down);
    case Box::none: break;
  }
  return std::nullopt;
}

bool valid_box(Box box) { return box == Box::none || box_chars(box).has_value(); }

std::uint8_t line_joint(Box border_box, Box line_box, bool left) {
  const bool dside = double_sides(border_box);
  const bool dline = double_horizontal(line_box);
  if (dside && dline) return left ? 0xCC : 0xB9;  // ╠ ╣
  if (dside) return left ? 0xC7 : 0xB6;           // ╟ ╢
  if (dline) return left ? 0xC6 : 0xB5;           // ╞ ╡
  return left ? 0xC3 : 0xB4;                      // ├ ┤
}

}  // namespace kit
