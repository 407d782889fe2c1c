#pragma once
// The local time zone, as the system names it, taken from the library's own zone data.

#include <libical/ical.h>

#include <string>

namespace ical {

// The zone name the system runs in: TZ (a leading ':' dropped), else the zone that
// /etc/localtime links to, else /etc/timezone; empty when none of them names one.
std::string system_zone_name();

// The library's zone of that name, or UTC when the library does not know the name.
icaltimezone* zone_named(const std::string& name);

}  // namespace ical
