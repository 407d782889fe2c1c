#pragma once
// The data files as an iCalendar text: every appointment an event at its local time with a
// duration of 30 minutes, every birthday a yearly all-day event. Times carry the local zone's
// identifier, and the calendar carries that zone's definition, so another calendar shows each
// appointment at the hour it has here.

#include <libical/ical.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace ical {

inline constexpr int kAppointmentMinutes = 30;
// Birthdays have no year; their events start in a leap year so that 29 February is one too.
inline constexpr int kBirthdayYear = 2000;

struct Exported {
  std::string text;  // the iCalendar text, CR LF line ends
  std::size_t appointments = 0;
  std::size_t birthdays = 0;
  std::size_t left_out = 0;  // lines that are no appointment or birthday
  bool readable = true;      // false when a data file exists but cannot be read
};

// Reads both data files; a missing one holds nothing. stamp is the DTSTAMP of every event.
Exported export_calendar(const std::filesystem::path& appointments, const std::filesystem::path& birthdays,
                         icaltimezone* local_zone, icaltimetype stamp);

}  // namespace ical
