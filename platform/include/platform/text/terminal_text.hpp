#pragma once
// Text from a data file on its way to a terminal as raw bytes (the batch listing, the reminder's
// announcement). A DOS user may have written colour escapes into a text for the console driver;
// nothing else in a file may reach the terminal as a command.
//
// The rule, on the bytes of the text:
// - ESC '[', any of 0-9 ';' ':', then 'm' (a colour, SGR) passes whole.
// - Every other escape sequence is left out whole, as far as a terminal would read it, so that
//   neither its effect nor its payload (a window title, clipboard data) shows:
//   - ESC '[' (CSI): parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F and one final byte
//     0x40-0x7E where it follows;
//   - ESC ']', 'P', 'X', '^' or '_' (OSC and the other control strings): up to and including
//     BEL or ST (ESC '\'), or to the end of the text when neither comes;
//   - ESC, intermediate bytes 0x20-0x2F, one final byte 0x30-0x7E (charset, reset, cursor save);
//   - an ESC before anything else (a control byte, a byte from 128, the end): the ESC alone.
// - BEL is left out everywhere: a file text never rings the bell.
// All other bytes stay as they are.

#include <string>
#include <string_view>

namespace platform {

// The text by the rule above.
std::string terminal_safe_text(std::string_view text);

// The text by the rule above, and without the control bytes that a terminal obeys inside a line
// either: every byte below 32 and 127 is left out but tab and line feed, so that nothing moves
// the cursor back (backspace, carriage return), switches the character set (SO, SI) or asks the
// terminal for an answer. For a text quoted on lines of its own, which only its colours may
// change.
std::string terminal_line_text(std::string_view text);

// The escape sequence that text begins with (text[0] is ESC), as far as a terminal reads it.
std::string_view escape_sequence(std::string_view text);

// Whether an escape sequence is a colour, the one kind that passes.
bool is_colour_sequence(std::string_view sequence);

}  // namespace platform
