/*
 * Raises the alarm when both hour and minute match, and asks for removal only once raise has
 * returned.
 */
#include "reminder/check.hpp"

namespace reminder {

void ResidentCheck::operator()() {
  const platform::DateTime now = clock_.now();
  if (now.minute == last_minute_) return;
  last_hour_ = now.hour;
  last_minute_ = now.minute;
  last_second_ = now.second;
  if (now.minute != alarm_.minute || now.hour != alarm_.hour) return;
  raise_(now.hour, now.minute);
  remove_();
}

}  // namespace reminder
