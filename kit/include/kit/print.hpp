#pragma once
// Output into the active window at its cursor, and onto the screen at absolute positions.
//
// Window print understands these control bytes:
//   '\n'        line end: column 0 of the next row (the window scrolls up at its bottom)
//   '\r'        column 0 of the same row
//   '\b'        one column back (not past column 0)
//   '\t'        to the next multiple of 8 columns
//   '\a'        rings the terminal bell, writes nothing
//   0x1A        ignored
//   ESC 'A' x   the output attribute becomes x for what follows (kAttrSwitch)
// Every other byte is a code page 437 character. A character written into the last column
// leaves the cursor behind the row; the next character (not a line end) goes to the next row.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/desk.hpp"

namespace kit {

// The attribute switch as a string: attr_switch(0x6E) + "J" prints a yellow-on-brown J.
inline std::string attr_switch(std::uint8_t attr) {
  return std::string(
             "\x1B"
             "A") +
         static_cast<char>(attr);
}

// Prints code page 437 text at the cursor of the active window. False (error 4) without window;
// an ESC not followed by 'A' and a byte sets error 6 and is skipped.
bool print(Desk& desk, std::string_view text);
// printf-style window print: the formatted text goes through print.
bool print_f(Desk& desk, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Prints text centred on the cursor row in the output attribute; the cursor ends after it.
bool print_centred(Desk& desk, std::string_view text);
// Prints a message on rows of its own, each starting on a new line: broken at blanks into rows
// of the inside's width (text_rows), every byte written as a character.
bool print_rows(Desk& desk, std::string_view text);
// Writes text at row, column of the active window in attr, cut at the inside's edge; the
// output cursor does not move; control bytes are written as characters.
bool print_at(Desk& desk, int row, int column, std::uint8_t attr, std::string_view text);
// Writes text at an absolute screen position, cut at the screen's edge.
void print_screen(Desk& desk, int row, int column, std::uint8_t attr, std::string_view text);
// Moves the output cursor of the active window (error 5 outside the inside).
bool move_cursor(Desk& desk, int row, int column);
// Sets the output attribute of the active window.
bool text_attr(Desk& desk, std::uint8_t attr);
// Cursor visibility: false off, true on.
void cursor_visible(Desk& desk, bool on);

}  // namespace kit
