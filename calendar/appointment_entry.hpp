#pragma once
// One appointment as every list of the full-screen calendar shows it: weekday, date, time
// followed by "h:" and the text, written into the active window. A hand-edited line may hold
// any bytes: they are drawn as code page 437 characters, never taken as control codes.

#include <string>
#include <string_view>

#include "kit/desk.hpp"

namespace calendar {

// "Mo".."So" of the line's date, "??" when its first six characters are no possible date.
std::string_view entry_weekday(std::string_view piece);

// The entry of a valid appointment piece, without the line end that leads it:
// " Mi 15.03.95, 09:30 h: " and the text from position 11 on, without blanks from position 63
// on and without the bytes 0..14 and 255.
std::string appointment_entry_text(std::string_view piece);

// A line end, then the entry, at the active window's cursor in its output attribute.
void print_appointment_entry(kit::Desk& desk, std::string_view piece);

// Writes text at the cursor with the line end as the only control: every other byte, ESC
// included, is a character.
void print_characters(kit::Desk& desk, std::string_view text);

}  // namespace calendar
