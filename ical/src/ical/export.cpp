#include "ical/export.hpp"

#include <fcntl.h>

#include <cerrno>

#include <map>
#include <optional>
#include <string_view>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "ical/ical_handles.hpp"
#include "ical/text.hpp"
#include "ical/uid.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"

namespace ical {
namespace {

constexpr std::string_view kProductId = "-//kalmerix//kmxical 1.0//DE";

struct Stamp {
  int year, month, day, hour, minute;
};

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (!platform::is_digit(c)) return false;
  }
  return true;
}

// yymmddhhmm of an appointment line, when it is a real date and time.
std::optional<Stamp> appointment_stamp(std::string_view line) {
  if (!calendar::is_appointment_line(line) || line.size() < 10 || !all_digits(line.substr(0, 10))) return {};
  const auto pair = [&](std::size_t at) { return calendar::digit_pair(line[at], line[at + 1]); };
  const Stamp s{calendar::year_window(pair(0)), pair(2), pair(4), pair(6), pair(8)};
  if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > calendar::month_length(s.month, s.year)) return {};
  if (s.hour > 23 || s.minute > 59) return {};
  return s;
}

// mmdd of a birthday line, when it is a day of some year.
std::optional<Stamp> birthday_stamp(std::string_view line) {
  if (!calendar::is_birthday_to_show(line) || line.size() < 4 || !all_digits(line.substr(0, 4))) return {};
  const Stamp s{kBirthdayYear, calendar::digit_pair(line[0], line[1]), calendar::digit_pair(line[2], line[3]), 0, 0};
  if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > calendar::month_length(s.month, s.year)) return {};
  return s;
}

icalcomponent* new_event(std::string_view line, std::size_t equal_before, std::string_view text, icaltimetype stamp) {
  icalcomponent* event = icalcomponent_new_vevent();
  icalcomponent_add_property(event, icalproperty_new_uid(line_uid(line, equal_before).c_str()));
  icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
  const std::string summary = platform::cp437_to_utf8(trim_trailing_blanks(text));
  icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
  return event;
}

icalcomponent* appointment_event(std::string_view line, std::size_t equal_before, const Stamp& s, icaltimezone* zone,
                                 icaltimetype stamp) {
  icalcomponent* event = new_event(line, equal_before, line.substr(10), stamp);
  icaltimetype start = icaltime_null_time();
  start.year = s.year;
  start.month = s.month;
  start.day = s.day;
  start.hour = s.hour;
  start.minute = s.minute;
  start = icaltime_set_timezone(&start, zone);
  icalproperty* dtstart = icalproperty_new_dtstart(start);
  if (zone != icaltimezone_get_utc_timezone()) {
    icalproperty_add_parameter(dtstart, icalparameter_new_tzid(icaltimezone_get_location(zone)));
  }
  icalcomponent_add_property(event, dtstart);
  icalcomponent_add_property(event, icalproperty_new_duration(icaldurationtype_from_int(kAppointmentMinutes * 60)));
  return event;
}

icalcomponent* birthday_event(std::string_view line, std::size_t equal_before, const Stamp& s, icaltimetype stamp) {
  icalcomponent* event = new_event(line, equal_before, line.substr(4), stamp);
  icaltimetype start = icaltime_null_date();
  start.year = s.year;
  start.month = s.month;
  start.day = s.day;
  icalcomponent_add_property(event, icalproperty_new_dtstart(start));
  icalrecurrencetype yearly;
  icalrecurrencetype_clear(&yearly);
  yearly.freq = ICAL_YEARLY_RECURRENCE;
  icalcomponent_add_property(event, icalproperty_new_rrule(yearly));
  return event;
}

// The zone's definition under its plain name ("Europe/Berlin"), the name other calendars know
// it by, in place of the identifier the library's zone data gives it.
icalcomponent* zone_definition(icaltimezone* zone) {
  icalcomponent* definition = icalcomponent_new_clone(icaltimezone_get_component(zone));
  icalproperty* tzid = icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY);
  if (tzid != nullptr) icalproperty_set_tzid(tzid, icaltimezone_get_location(zone));
  return definition;
}

// Calls each(line, equal_before) for every line of the file, pieces as the readers see them.
template <typename Each>
bool for_each_line(const std::filesystem::path& file, Each&& each) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT;
  platform::DosTextReader reader(fd.get());
  std::map<std::string, std::size_t, std::less<>> seen;
  std::string_view piece;
  while (reader.next(piece)) {
    const std::string_view line = calendar::without_newline(piece);
    each(line, seen[std::string(line)]++);
  }
  return !reader.failed();
}

}  // namespace

Exported export_calendar(const std::filesystem::path& appointments, const std::filesystem::path& birthdays,
                         icaltimezone* local_zone, icaltimetype stamp) {
  Exported out;
  const Component calendar_component(icalcomponent_new_vcalendar());
  icalcomponent* root = calendar_component.get();
  icalcomponent_add_property(root, icalproperty_new_prodid(std::string(kProductId).c_str()));
  icalcomponent_add_property(root, icalproperty_new_version("2.0"));
  if (local_zone != icaltimezone_get_utc_timezone()) icalcomponent_add_component(root, zone_definition(local_zone));
  out.readable &= for_each_line(appointments, [&](std::string_view line, std::size_t equal_before) {
    if (const auto s = appointment_stamp(line)) {
      icalcomponent_add_component(root, appointment_event(line, equal_before, *s, local_zone, stamp));
      ++out.appointments;
    } else {
      ++out.left_out;
    }
  });
  out.readable &= for_each_line(birthdays, [&](std::string_view line, std::size_t equal_before) {
    if (const auto s = birthday_stamp(line)) {
      icalcomponent_add_component(root, birthday_event(line, equal_before, *s, stamp));
      ++out.birthdays;
    } else {
      ++out.left_out;
    }
  });
  char* text = icalcomponent_as_ical_string_r(root);
  out.text = text;
  icalmemory_free_buffer(text);
  return out;
}

}  // namespace ical
