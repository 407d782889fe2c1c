#pragma once
// Finding today's next appointment in the calendar's appointment file.

#include <optional>
#include <string>

#include "platform/files/dos_text.hpp"
#include "platform/pc/clock.hpp"

namespace reminder {

// The appointment chosen for the alarm.
struct Appointment {
  std::string line;        // the line as read (code page 437), its line end included if it had one
  std::string hour_field;  // the two characters of the hour exactly as they stand in the line
  std::string minute_field;
  int hour = 0;
  int minute = 0;
};

// The first line of today (date of `now`) whose time lies after the current minute, in file
// order. Lines that are no appointment lines are skipped; a read error ends the search.
std::optional<Appointment> next_appointment(platform::DosTextReader& reader, const platform::DateTime& now);

// A field's value as the C library's text-to-integer conversion reads it: leading blanks and
// tabs, an optional sign, then digits up to the first other character; no digits give 0. A
// value beyond the range of long long stands at its end.
long long field_value(std::string_view text);

}  // namespace reminder
