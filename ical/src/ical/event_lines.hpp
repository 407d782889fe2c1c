#pragma once
// One event as the lines of the data files it becomes: its start in local time as an
// appointment, a yearly all-day event as a birthday, the occurrences of other recurring events
// inside the chosen window each as an appointment of its own.

#include <libical/ical.h>

#include <string>
#include <vector>

namespace ical {

// The occurrences of recurring events that are taken: from the first day's start to the last
// day's end, in local time.
struct Window {
  icaltimetype first_day;
  icaltimetype last_day;
};

struct EventLines {
  std::vector<std::string> appointments;
  std::vector<std::string> birthdays;
  std::size_t outside_years = 0;  // starts (or occurrences) outside 1951..2050
  std::string refused;            // why the event gives nothing at all; empty when it was read
};

// The event must sit in a calendar that holds the zones its times name.
EventLines event_lines(icalcomponent* event, icaltimezone* local_zone, const Window& window);

}  // namespace ical
