#include "ical/event_lines.hpp"

#include <ctime>

#include "calendar/data/records.hpp"
#include "ical/text.hpp"

namespace ical {
namespace {

constexpr int kFirstYear = 1951;
constexpr int kLastYear = 2050;

struct Context {
  EventLines& out;
  std::string text;
  icaltimezone* local_zone;
  bool floating;  // a date or a time without zone: taken as it stands, not converted
};

void add_appointment(Context& context, const icaltimetype& local) {
  if (local.year < kFirstYear || local.year > kLastYear) {
    ++context.out.outside_years;
    return;
  }
  const int hour = local.is_date ? 0 : local.hour;
  const int minute = local.is_date ? 0 : local.minute;
  context.out.appointments.push_back(
      calendar::make_appointment_line(local.year % 100, local.month, local.day, hour, minute, context.text));
}

// A zone's text, copied at once: asking a built-in zone of the library for its id may load its
// definition, which replaces the texts handed out before.
std::string zone_text(const char* (*get)(icaltimezone*), icaltimezone* zone) {
  const char* text = get(zone);
  return text != nullptr ? text : "";
}

// The name a zone goes by: its location, else its id.
std::string zone_name(icaltimezone* zone) {
  const std::string tzid = zone_text(icaltimezone_get_tzid, zone);
  const std::string location = zone_text(icaltimezone_get_location, zone);
  return location.empty() ? tzid : location;
}

// Two zones of the same name are one, whichever definition the file brought along.
bool same_zone(const icaltimezone* a, icaltimezone* b) {
  if (a == b) return true;
  const std::string location_b = zone_text(icaltimezone_get_location, b);
  return !location_b.empty() && zone_name(const_cast<icaltimezone*>(a)) == location_b;
}

// A time of the local zone is kept as it stands, also one the clocks skip when they are put
// forward: converted, it would move by an hour.
icaltimetype in_local_time(icaltimetype start, icaltimezone* local_zone) {
  if (start.is_date || start.zone == nullptr || same_zone(start.zone, local_zone)) return start;
  icaltimezone_convert_time(&start, const_cast<icaltimezone*>(start.zone), local_zone);
  return start;
}

void add_occurrence(icalcomponent* /*event*/, icaltime_span* span, void* data) {
  auto& context = *static_cast<Context*>(data);
  // Dates and floating times went through the library as UTC; read back the same way.
  icaltimezone* zone = context.floating ? icaltimezone_get_utc_timezone() : context.local_zone;
  const icaltimetype local = icaltime_from_timet_with_zone(span->start, 0, zone);
  add_appointment(context, local);
}

bool is_yearly_all_day(const icaltimetype& start, icalproperty* rrule) {
  if (!start.is_date || rrule == nullptr) return false;
  const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
  return rule.freq == ICAL_YEARLY_RECURRENCE && rule.interval <= 1 && rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

bool recurs(icalcomponent* event) {
  return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr ||
         icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
}

// The zone a start names but the calendar and the library's zone data do not hold.
std::string unknown_zone(icalproperty* dtstart, const icaltimetype& start) {
  icalparameter* tzid = icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER);
  if (tzid == nullptr || start.zone != nullptr) return {};
  const char* name = icalparameter_get_tzid(tzid);
  return name != nullptr ? name : "";
}

icaltimetype window_edge(icaltimetype day, bool end, icaltimezone* local_zone) {
  day.is_date = 0;
  day.hour = end ? 23 : 0;
  day.minute = end ? 59 : 0;
  day.second = end ? 59 : 0;
  return icaltime_set_timezone(&day, local_zone);
}

}  // namespace

EventLines event_lines(icalcomponent* event, icaltimezone* local_zone, const Window& window) {
  EventLines out;
  icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
  if (dtstart == nullptr) {
    out.refused = "ohne Beginn (DTSTART)";
    return out;
  }
  const icaltimetype start = icalcomponent_get_dtstart(event);
  if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
    out.refused = "Beginn unlesbar";
    return out;
  }
  if (const std::string zone = unknown_zone(dtstart, start); !zone.empty()) {
    out.refused = "unbekannte Zeitzone " + zone;
    return out;
  }
  const char* summary = icalcomponent_get_summary(event);
  Context context{out, entry_text(summary != nullptr ? summary : ""), local_zone,
                  start.is_date != 0 || start.zone == nullptr};
  icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
  if (is_yearly_all_day(start, rrule)) {
    out.birthdays.push_back(calendar::make_birthday_line(start.month, start.day, context.text));
  } else if (recurs(event)) {
    icaltimezone* edges = context.floating ? icaltimezone_get_utc_timezone() : local_zone;
    icalcomponent_foreach_recurrence(event, window_edge(window.first_day, false, edges),
                                     window_edge(window.last_day, true, edges), add_occurrence, &context);
  } else {
    add_appointment(context, in_local_time(start, local_zone));
  }
  return out;
}

}  // namespace ical
