#pragma once
// The PC speaker's tones: a square wave of 1,193,182 / divisor Hz for a tenth of a second, and
// the stand-in where no sound device is there: the terminal bell, once per sequence of tones.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/pc/clock.hpp"
#include "platform/pc/speaker.hpp"

namespace platform {

inline constexpr std::uint32_t kTimerClockHz = 1193182;
inline constexpr int kToneMs = 100;
// Tones closer together than this belong to one sequence (and ring the bell once).
inline constexpr int kSequenceGapMs = 300;

// The sound setting (environment variable KMX_SOUND): "off", "bell" or "alsa" in any case; anything else,
// or no setting, means a sound device where one opens and the bell otherwise.
enum class SoundMode { automatic, off, bell, alsa };
SoundMode sound_mode_of(std::string_view setting);

// The frequency of a timer divisor; divisor 0 counts as 65,536, as the timer takes it.
double tone_frequency(std::uint16_t divisor);

// Square-wave samples that keep their phase from tone to tone, so a sequence plays without gaps
// or clicks between its tones.
class SquareWave {
 public:
  explicit SquareWave(int sample_rate) : rate_(sample_rate) {}
  // Appends ms milliseconds of the divisor's tone; tones above what the rate can carry are silence.
  void append(std::uint16_t divisor, int ms, std::vector<std::int16_t>& samples);

 private:
  int rate_;
  double phase_ = 0;  // position in the period, 0 <= phase < 1
};

// Rings the bell at the first tone of each sequence and lets each tone's time pass, so that
// what follows a sequence waits as it would for the sound.
class BellSpeaker final : public Speaker {
 public:
  BellSpeaker(std::function<void()> ring, Clock& clock) : ring_(std::move(ring)), clock_(clock) {}
  void tone(std::uint16_t divisor) override;

 private:
  std::function<void()> ring_;
  Clock& clock_;
  long long last_end_ms_ = 0;
  bool rang_ = false;
};

}  // namespace platform
