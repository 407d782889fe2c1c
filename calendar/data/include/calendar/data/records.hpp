#pragma once
// The two record formats of the data files and the readers' tests that tell records from the
// other lines a file may hold. Positions are counted from 1, as in a line of the file.
//
// Appointment line: yymmddhhmm and the text, 66 characters padded with blanks (76 in all).
// Birthday line: mmdd and the text, 50 characters padded with blanks (54 in all).
//
// The tests work on pieces as the line readers deliver them (platform::DosTextReader): at most
// 78 characters, the newline included when the line has one. Where a rule counts the newline,
// a piece without one counts as if it had it. Only two kinds of piece lack a newline: the last
// line of a file that ends without a line end, which is an entry like every other, and the
// leading pieces of an overlong line, which hold 78 characters and pass every length rule
// either way.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/ascii.hpp"

namespace calendar {

inline constexpr std::size_t kAppointmentTextWidth = 66;
inline constexpr std::size_t kBirthdayTextWidth = 50;

// The piece's length, its newline counted, present or not.
constexpr std::size_t length_with_newline(std::string_view piece) {
  return piece.size() + (!piece.empty() && piece.back() == '\n' ? 0 : 1);
}

// The piece without its newline, if it has one.
constexpr std::string_view without_newline(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  return piece;
}

// An appointment: more than 10 characters counting the newline, and a digit at position 5.
constexpr bool is_appointment_line(std::string_view piece) {
  return length_with_newline(piece) > 10 && platform::is_digit(piece[4]);
}

// A birthday as the birthday loader keeps it: a digit at position 1.
constexpr bool is_birthday_to_load(std::string_view piece) { return !piece.empty() && platform::is_digit(piece[0]); }

// A loaded birthday that is shown or printed: more than 5 characters counting the newline, and
// a digit at position 4.
constexpr bool is_birthday_to_show(std::string_view piece) {
  return length_with_newline(piece) > 5 && platform::is_digit(piece[3]);
}

// The files' order, as the sorted insert keeps it: a stored piece is greater than a new record
// (without line end), the piece compared byte by byte with its newline (one it lacks counts as
// present: it gets one when the record follows it).
bool goes_after(std::string_view record, std::string_view piece);

// The appointment line for a date (two-digit year), a time and a text; the text is cut or
// padded with blanks to 66 characters.
std::string make_appointment_line(int two_digit_year, int month, int day, int hour, int minute, std::string_view text);

// The birthday line for a day and month and a text, cut or padded to 50 characters.
std::string make_birthday_line(int month, int day, std::string_view text);

}  // namespace calendar
