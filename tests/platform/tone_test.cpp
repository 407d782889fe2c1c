// Tones: the square wave's frequency, and the bell standing in for a sequence of tones.

#include "platform/pc/tone.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::BellSpeaker;
using platform::ManualClock;
using platform::SoundMode;
using platform::SquareWave;

// Counts the half periods of a wave. Zero counts as not positive, so silence gives no changes, and
// neither do fewer than two samples.
int sign_changes(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) changes += (samples[i] > 0) != (samples[i - 1] > 0);
  return changes;
}

TEST(SquareWave, HasTheTimersFrequencyForATenthOfASecond) {
  // Divisor 1331 gives about 896 Hz: about 179 half periods in 0.1 s.
  SquareWave wave(48000);
  std::vector<std::int16_t> samples;
  wave.append(1331, 100, samples);
  EXPECT_EQ(samples.size(), 4800u);
  // 1193182 / 1331 is about 896.5 Hz, and two changes per period over 0.1 s make 179.3; the margin
  // covers where the wave starts and stops.
  EXPECT_NEAR(sign_changes(samples), 179, 2);
}

TEST(SquareWave, TonesOfASequenceJoinWithoutAGap) {
  SquareWave wave(48000);
  std::vector<std::int16_t> samples;
  wave.append(2662, 100, samples);
  wave.append(2662, 100, samples);
  std::vector<std::int16_t> one_long;
  SquareWave(48000).append(2662, 200, one_long);
  // At about 448 Hz a tone of 100 ms ends within a period. The wave must carry its phase into the
  // next call, or the second half would differ from the long tone.
  EXPECT_EQ(samples, one_long);
}

TEST(SquareWave, DivisorsAboveHearingAreSilent) {
  std::vector<std::int16_t> samples;
  // Divisor 2 would mean about 597 kHz, far above what 44100 samples a second can carry, so the
  // samples must stay flat instead of giving a false lower tone.
  SquareWave(44100).append(2, 10, samples);
  EXPECT_EQ(sign_changes(samples), 0);
  // Divisor 0 stands for 65536, as in the PC's timer chip, which also avoids a division by zero.
  EXPECT_DOUBLE_EQ(platform::tone_frequency(0), 1193182.0 / 65536.0);
}

TEST(BellSpeaker, RingsOncePerSequence) {
  ManualClock clock({1995, 3, 15, 10, 15, 0, 0});
  int rings = 0;
  BellSpeaker speaker([&] { ++rings; }, clock);
  for (std::uint16_t d : {1331, 2662, 3993, 1331, 2662, 3993, 2662, 1331}) speaker.tone(d);
  EXPECT_EQ(rings, 1);
  // Eight tones of 100 ms each move the clock on by 800 ms, although the bell rang just once.
  EXPECT_EQ(clock.now(), (platform::DateTime{1995, 3, 15, 10, 15, 0, 800})) << "each tone takes its time";
  clock.advance_ms(200);  // a short pause, as while a window is drawn: the same sequence
  speaker.tone(930);
  EXPECT_EQ(rings, 1);
  // A pause of 400 ms after the last tone is long enough to begin a new sequence, where 200 ms was
  // not.
  clock.advance_ms(400);
  speaker.tone(930);
  EXPECT_EQ(rings, 2);
}

TEST(BellSpeaker, ANewSequenceAcrossMidnightStillRings) {
  ManualClock clock({1995, 3, 15, 23, 59, 59, 950});
  int rings = 0;
  BellSpeaker speaker([&] { ++rings; }, clock);
  // The tone's 100 ms carry the clock over midnight to the 16th, before it is set back to the
  // morning of the 15th. A time earlier than the last tone must not keep the bell silent.
  speaker.tone(930);
  clock.set({1995, 3, 15, 10, 0, 0, 0});  // clock set back
  speaker.tone(930);
  EXPECT_EQ(rings, 2);
}

// Case does not matter, and an empty or unknown setting falls back to automatic instead of
// failing.
TEST(SoundMode, ReadsTheSetting) {
  EXPECT_EQ(platform::sound_mode_of("off"), SoundMode::off);
  EXPECT_EQ(platform::sound_mode_of("bell"), SoundMode::bell);
  EXPECT_EQ(platform::sound_mode_of("alsa"), SoundMode::alsa);
  EXPECT_EQ(platform::sound_mode_of(""), SoundMode::automatic);
  EXPECT_EQ(platform::sound_mode_of("Off"), SoundMode::off);
  EXPECT_EQ(platform::sound_mode_of("loud"), SoundMode::automatic);
}

}  // namespace
