#pragma once
// Reading an iCalendar file one event at a time, so that a file of any size needs the memory
// of its largest event only. The library unfolds the content lines; this reader only follows
// BEGIN and END to cut the stream at the events and hands each event's text to the library's
// parser inside a calendar that holds the file's time zones.

#include <libical/ical.h>

#include <cstdio>
#include <functional>
#include <string>

namespace ical {

enum class ReadResult {
  ok,
  not_icalendar,  // the file does not begin with BEGIN:VCALENDAR
  broken,         // it ends inside a component, or its BEGIN and END do not match
};

struct ReadOutcome {
  ReadResult result = ReadResult::ok;
  std::string problem;  // for broken: what and at which content line
};

// Calls each(event, number) with every VEVENT of the file, numbered from 1 in file order, the
// event inside a calendar that holds the file's VTIMEZONE components (wherever they stand in
// the file). The file is read twice and must be seekable.
ReadOutcome read_events(std::FILE* file, const std::function<void(icalcomponent* event, std::size_t number)>& each);

}  // namespace ical
