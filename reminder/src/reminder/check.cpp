#include "reminder/check.hpp"

namespace reminder {

namespace {

bool same_day(const platform::DateTime& a, const platform::DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

int minute_of_day(int hour, int minute) { return hour * 60 + minute; }

}  // namespace

bool ResidentCheck::passed_unseen(const platform::DateTime& now) const {
  // Only a look of the copy's own counts: a copy started after the alarm time waits for the
  // next day, as one whose time has not come yet.
  if (!last_look_ || !same_day(*last_look_, now)) return false;
  const int alarm = minute_of_day(alarm_.hour, alarm_.minute);
  return minute_of_day(last_look_->hour, last_look_->minute) < alarm && alarm < minute_of_day(now.hour, now.minute);
}

bool ResidentCheck::raised_on(const platform::DateTime& now) const { return raised_ && same_day(*raised_, now); }

void ResidentCheck::operator()() {
  const platform::DateTime now = clock_.now();
  if (now.minute == last_minute_) return;
  const bool missed = passed_unseen(now);
  last_minute_ = now.minute;
  last_look_ = now;
  const bool due = now.minute == alarm_.minute && now.hour == alarm_.hour;
  if (!(due || missed) || raised_on(now)) return;
  raised_ = now;
  raise_(now.hour, now.minute);
  remove_();
}

}  // namespace reminder
