#include "platform/pc/clock.hpp"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

std::uint32_t ticks_of(const DateTime& t) {
  const std::uint64_t ms = ((static_cast<std::uint64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 +
                           static_cast<std::uint64_t>(t.millisecond);
  return static_cast<std::uint32_t>(ms * 1193182ULL / (65536ULL * 1000ULL));
}

DateTime SystemClock::now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

void SystemClock::sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void ManualClock::advance_ms(long long ms) {
  std::tm t{};
  t.tm_year = now_.year - 1900;
  t.tm_mon = now_.month - 1;
  t.tm_mday = now_.day;
  t.tm_hour = now_.hour;
  t.tm_min = now_.minute;
  long long total_ms = now_.second * 1000LL + now_.millisecond + ms;
  long long secs = total_ms / 1000;
  long long rest = total_ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --secs;
  }
  t.tm_sec = static_cast<int>(secs);
  const std::time_t flat = timegm(&t);  // normalises without time-zone shifts
  std::tm out{};
  gmtime_r(&flat, &out);
  now_ = DateTime{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,           out.tm_hour,
                  out.tm_min,         out.tm_sec,     static_cast<int>(rest)};
}

}  // namespace platform
