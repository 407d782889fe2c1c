#pragma once
// Windows: open, open centred, close (restoring what lay beneath, shadow included), shadow,
// title, border text, window lines joined to the borders, clear.
//
// Rows and columns count from 0: on the screen for the frame of a window, inside the active
// window for everything else. Failures return false and set the Desk's last error.

#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/desk.hpp"

namespace kit {

// The active window as the dialog that draws in it sees it.
struct WindowPlace {
  Rect inside;               // on the screen
  int row = 0;               // the output cursor, inside the window
  int col = 0;               // may equal the inside's width: the next character wraps
  std::uint8_t attr = 0x07;  // the output attribute
};

// Where the active window stands and writes; nullopt without a window.
std::optional<WindowPlace> active_window(const Desk& desk);

// Puts a new active window on top: border in colors.border, inside cleared with the fill
// character in colors.window, output cursor at 0,0. False (Error::invalid_coordinates or
// Error::invalid_box) when the frame does not lie on the screen, is too small for its border, or
// the box type is unknown.
[[nodiscard]] bool open_window(Desk& desk, Rect frame, Box box, Colors colors);

// As open_window, but the frame's size is kept and it is moved to the screen's centre across,
// down or both: left = (80 - width) / 2, top = (25 - height) / 2.
[[nodiscard]] bool open_centred(Desk& desk, Centre centre, Rect frame, Box box, Colors colors);

// Closes the active window and puts back what lay beneath it and its shadow. False
// (Error::no_active_window) without a window.
bool close_window(Desk& desk);

// Gives the active window a shadow: the characters stay, their attribute becomes attr. The
// shadow covers the two columns right of the frame from one row below its top down to one row
// below its bottom, and the row below the frame from two columns right of its left edge to
// those two columns; cells off the screen are left out. Removed when the window closes.
bool shadow(Desk& desk, std::uint8_t attr = 0x08);

// Writes a title on the top border, left (from the first column after the corner) or centred
// ((width - length) / 2 from the window's left edge). Error::no_border without border,
// Error::too_long when it does not fit.
bool title(Desk& desk, std::string_view text, TitlePlace place, std::uint8_t attr);

// Writes text on the top or bottom border, column counted from the window's left edge (the
// corner is column 0); cut at the right corner.
bool border_text(Desk& desk, std::string_view text, Border border, int column, std::uint8_t attr);

// Draws a horizontal line of the box type's horizontal character inside the active window from
// row, column; cut at the inside's right edge. Where it starts in column 0 or reaches the last
// inside column of a bordered window, the border character there becomes the joint (├ ┤, ╟ ╢,
// ╞ ╡, ╠ ╣), in the line's attribute.
bool window_line(Desk& desk, int row, int column, int length, Box box, std::uint8_t attr);

// Clears the inside of the active window with the fill character in its text attribute and
// puts the output cursor at 0,0.
bool clear_window(Desk& desk);

}  // namespace kit
