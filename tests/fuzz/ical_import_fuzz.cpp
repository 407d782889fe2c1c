// The import path of kmxical: any bytes as an iCalendar file, cut into events and each event
// turned into data file lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ical/event_lines.hpp"
#include "ical/ics_reader.hpp"
#include "ical/zones.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static icaltimezone* const local_zone = ical::zone_named("Europe/Berlin");
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  icaltimetype first = icaltime_null_date();
  first.year = 2027;
  first.month = 1;
  first.day = 1;
  icaltimetype last = first;
  last.month = 3;
  const ical::Window window{first, last};
  ical::read_events(file, [&](icalcomponent* event, std::size_t) {
    if (event != nullptr) ical::event_lines(event, local_zone, window);
  });
  std::fclose(file);
  return 0;
}
