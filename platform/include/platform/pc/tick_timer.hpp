#pragma once
// Waiting for a number of BIOS ticks to pass. The tick count starts again at 0 at midnight, so
// "ticks now greater than the time stored" would wait a whole day after midnight; the distance
// is counted around the day instead.

#include <cstdint>

#include "platform/pc/clock.hpp"

namespace platform {

// Ticks from one tick count to a later one, across midnight (0 when equal). A clock set back
// looks like almost a whole day passed, so whatever waits on it runs at once.
constexpr std::uint32_t ticks_between(std::uint32_t from, std::uint32_t to) {
  from %= kTicksPerDay;
  to %= kTicksPerDay;
  return to >= from ? to - from : kTicksPerDay - from + to;
}

// Milliseconds that the ticks take at least, rounded up: a tick is 65,536 periods of the
// 1,193,182 Hz timer, as ticks_of counts them.
constexpr int ms_of_ticks(std::uint32_t ticks) {
  constexpr std::uint64_t kTimerHz = 1193182;
  constexpr std::uint64_t kPeriodsPerTick = 65536;
  return static_cast<int>((std::uint64_t{ticks} * kPeriodsPerTick * 1000 + kTimerHz - 1) / kTimerHz);
}

// Comes due every interval ticks: for the clock of a screen that refreshes now and then.
class TickTimer {
 public:
  explicit constexpr TickTimer(std::uint32_t interval) : interval_(interval) {}

  // True at the first call and whenever interval ticks have passed since it last was true;
  // then it starts counting again from now.
  constexpr bool due(std::uint32_t now) {
    if (started_ && ticks_between(last_, now) < interval_) return false;
    started_ = true;
    last_ = now;
    return true;
  }
  // Ticks from now until due() will be true (0: it is already).
  constexpr std::uint32_t ticks_left(std::uint32_t now) const {
    if (!started_) return 0;
    const std::uint32_t passed = ticks_between(last_, now);
    return passed >= interval_ ? 0 : interval_ - passed;
  }
  // Starts counting again from now, so that the next due() waits a whole interval.
  constexpr void restart(std::uint32_t now) {
    started_ = true;
    last_ = now;
  }

 private:
  std::uint32_t interval_;
  std::uint32_t last_ = 0;
  bool started_ = false;
};

}  // namespace platform
