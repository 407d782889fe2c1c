#include "platform/pc/tone.hpp"

#include <cctype>
#include <cmath>
#include <string>

namespace platform {
namespace {

constexpr std::int16_t kAmplitude = 6000;

// Milliseconds since 1 January 1970 of a calendar time taken as UTC; only differences count.
long long ms_of(const DateTime& t) {
  const int y = t.year - (t.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (t.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + t.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = era * 146097LL + doe - 719468;
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
}

}  // namespace

SoundMode sound_mode_of(std::string_view raw) {
  std::string setting(raw);
  for (char& c : setting) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (setting == "off") return SoundMode::off;
  if (setting == "bell") return SoundMode::bell;
  if (setting == "alsa") return SoundMode::alsa;
  return SoundMode::automatic;
}

double tone_frequency(std::uint16_t divisor) {
  return static_cast<double>(kTimerClockHz) / (divisor == 0 ? 65536.0 : static_cast<double>(divisor));
}

void SquareWave::append(std::uint16_t divisor, int ms, std::vector<std::int16_t>& samples) {
  const double frequency = tone_frequency(divisor);
  const long long count = static_cast<long long>(rate_) * ms / 1000;
  const bool audible = frequency < rate_ / 2.0;
  const double step = frequency / rate_;
  samples.reserve(samples.size() + static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) {
    if (!audible) {
      samples.push_back(0);
      continue;
    }
    samples.push_back(phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude));
    phase_ += step;
    phase_ -= std::floor(phase_);
  }
}

void BellSpeaker::tone(std::uint16_t) {
  const long long start = ms_of(clock_.now());
  const long long gap = start - last_end_ms_;
  if (!rang_ || gap < 0 || gap >= kSequenceGapMs) ring_();
  rang_ = true;
  clock_.sleep_ms(kToneMs);
  last_end_ms_ = ms_of(clock_.now());
}

}  // namespace platform
