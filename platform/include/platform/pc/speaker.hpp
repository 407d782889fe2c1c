#pragma once
// The PC speaker: a square wave of 1,193,182 / divisor Hz for a short fixed time.

#include <cstdint>
#include <vector>

namespace platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays one tone and returns when it has ended; tones of a sequence follow without pause.
  virtual void tone(std::uint16_t divisor) = 0;
};

// Keeps the divisors played, for tests.
class RecordingSpeaker final : public Speaker {
 public:
  void tone(std::uint16_t divisor) override { divisors.push_back(divisor); }
  std::vector<std::uint16_t> divisors;
};

class SilentSpeaker final : public Speaker {
 public:
  void tone(std::uint16_t) override {}
};

}  // namespace platform
