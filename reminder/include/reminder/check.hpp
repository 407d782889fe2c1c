#pragma once
// The resident check: called over and over while the reminder waits; looks at the clock once a
// call and compares with the alarm time once a minute.

#include <functional>
#include <optional>

#include "platform/pc/clock.hpp"

namespace reminder {

struct AlarmTime {
  int hour = 0;
  int minute = 0;
};

class ResidentCheck {
 public:
  // raise shows the alarm for the hour and minute read; remove ends the resident copy (its
  // result does not matter: a copy that stays goes on checking).
  ResidentCheck(const platform::Clock& clock, AlarmTime alarm, std::function<void(int hour, int minute)> raise,
                std::function<int()> remove)
      : clock_(clock), alarm_(alarm), raise_(std::move(raise)), remove_(std::move(remove)) {}

  // One call: one time query; only the first call in a new minute compares. An alarm minute
  // that went by unseen since the last look that day (the copy was stopped, the machine slept,
  // the clock jumped) raises the alarm at once; an alarm raised once is not raised again that
  // day, however the clock is set.
  void operator()();

 private:
  bool passed_unseen(const platform::DateTime& now) const;
  bool raised_on(const platform::DateTime& now) const;

  const platform::Clock& clock_;
  AlarmTime alarm_;
  std::function<void(int, int)> raise_;
  std::function<int()> remove_;
  // The minute of the last full look at the clock starts at 0, so a first call at minute 0
  // does not compare.
  int last_minute_ = 0;
  std::optional<platform::DateTime> last_look_;
  std::optional<platform::DateTime> raised_;
};

}  // namespace reminder
