#pragma once
// How one listed record looks in a list window: the appointment entry (weekday, date, time
// "h:" and text) and the birthday entry, written at the cursor of the active window.
//
// Entries take pieces as the line readers deliver them (at most 78 characters, the newline
// included when the line has one). Places a short piece lacks read as blanks. Everything that
// comes from a file is data: each of its bytes is drawn as a code page 437 character, so a line
// can neither switch the attribute nor move the cursor.

#include <string>
#include <string_view>

#include "kit/desk.hpp"

namespace calendar {

// The character at index i (from 0) of a piece without its newline; a blank past its end.
char piece_char(std::string_view piece, std::size_t i);

// "Mo".."So" for the date at the start of an appointment piece; "??" when its six key characters
// are not digits or name no real day (month 13, 32 December, 29 February of a common year).
std::string_view entry_weekday(std::string_view piece);

// "Mi 15.03.95, 10:30 h: " of an appointment piece (ten key characters or more).
std::string appointment_entry_head(std::string_view piece);

// The text of an appointment piece as the entry shows it: from position 11, without blanks at
// positions 63 and beyond and without the codes 0 to 14 and 255.
std::string appointment_entry_text(std::string_view piece);

// Head and text of an appointment piece one after the other into a buffer (replacing what it
// held), for a writer of many entries that keeps one buffer for all of them.
void write_appointment_entry(std::string& entry, std::string_view piece);

// "15.03. Geburtstag: " of a birthday piece: day (positions 3-4), month (1-2).
std::string birthday_entry_head(std::string_view piece);

// The text of a birthday piece: from position 5 to its end, without the newline.
std::string_view birthday_entry_text(std::string_view piece);

// The characters an appointment entry writes after its line end (the blank before the weekday
// included), and those of a birthday entry (its four blanks included).
std::size_t appointment_entry_width(std::string_view piece);
std::size_t birthday_entry_width(std::string_view piece);

// The rows of the active window that text of this many characters takes when written from
// column 0: it wraps at the window's last column, and even no text takes the row its line end
// opens. 1 without a window.
int window_rows(kit::Desk& desk, std::size_t width);

// Writes "\n " and the appointment entry at the cursor, in the window's output attribute.
void print_appointment_entry(kit::Desk& desk, std::string_view piece);

// Writes "\n    " and the birthday entry at the cursor, in the window's output attribute.
void print_birthday_entry(kit::Desk& desk, std::string_view piece);

// Writes text from a file at the cursor: every byte a character, line ends and ESC included;
// wraps and scrolls as window print does.
void print_literal(kit::Desk& desk, std::string_view text);

}  // namespace calendar
