#pragma once
// Date, time and the BIOS tick count, behind an interface that tests replace.

#include <cstdint>

namespace platform {

struct DateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Ticks per day of the PC's timer (1,193,182 Hz / 65,536, about 18.2 a second).
inline constexpr std::uint32_t kTicksPerDay = 1573040;

// Ticks since midnight for a time of day.
std::uint32_t ticks_of(const DateTime& t);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
  // Lets time pass (the real clock sleeps; a test clock moves on).
  virtual void sleep_ms(int ms) = 0;
  // The BIOS tick count: ticks since midnight; wraps to 0 at midnight.
  std::uint32_t ticks() const { return ticks_of(now()); }
};

// The system clock in local time.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  void sleep_ms(int ms) override;
};

// A clock that stands still until told to move; sleeping moves it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime start) : now_(start) {}
  DateTime now() const override { return now_; }
  void sleep_ms(int ms) override { advance_ms(ms); }
  void set(DateTime t) { now_ = t; }
  // Moves the clock on, across midnight and month ends as a calendar would.
  void advance_ms(long long ms);

 private:
  DateTime now_;
};

}  // namespace platform
