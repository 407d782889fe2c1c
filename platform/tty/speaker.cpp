// The PC speaker through ALSA, and the bell where no sound device opens.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <alsa/asoundlib.h>

#include "platform/tone.hpp"
#include "platform/tty/tty.hpp"
#include "platform/unique_fd.hpp"

namespace platform {
namespace {

// Rings the given terminal's bell, or writes BEL to the controlling terminal.
void ring(Terminal* bell) {
  if (bell) {
    bell->bell();
    return;
  }
  const UniqueFd tty(open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!tty.valid()) return;
  [[maybe_unused]] const auto n = write(tty.get(), "\a", 1);
}

class TerminalBellSpeaker final : public Speaker {
 public:
  explicit TerminalBellSpeaker(Terminal* bell) : speaker_([bell] { ring(bell); }, clock_) {}
  void tone(std::uint16_t divisor) override { speaker_.tone(divisor); }

 private:
  SystemClock clock_;
  BellSpeaker speaker_;
};

constexpr unsigned kSampleRate = 44100;
constexpr unsigned kLatencyUs = 50000;

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaSpeaker final : public Speaker {
 public:
  explicit AlsaSpeaker(snd_pcm_t* pcm) : pcm_(pcm), wave_(kSampleRate) {}
  ~AlsaSpeaker() override {
    snd_pcm_drain(pcm_);
    snd_pcm_close(pcm_);
  }
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  // The tone is queued right behind the one before, so a sequence plays without pauses;
  // the call returns when the device has taken it, a few hundredths before it has sounded.
  void tone(std::uint16_t divisor) override {
    samples_.clear();
    wave_.append(divisor, kToneMs, samples_);
    const std::int16_t* next = samples_.data();
    snd_pcm_uframes_t left = samples_.size();
    while (left > 0) {
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, next, left);
      if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
      if (written < 0) return;
      next += written;
      left -= static_cast<snd_pcm_uframes_t>(written);
    }
  }

 private:
  snd_pcm_t* pcm_;
  SquareWave wave_;
  std::vector<std::int16_t> samples_;
};

std::unique_ptr<Speaker> open_alsa() {
  snd_lib_error_set_handler(quiet_alsa);
  const char* device = std::getenv("KMX_ALSA_DEVICE");
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so that a sound server that does not answer cannot hold up the program.
  if (snd_pcm_open(&pcm, device && *device ? device : "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1, kLatencyUs) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaSpeaker>(pcm);
}

}  // namespace

std::unique_ptr<Speaker> open_speaker(Terminal* bell) {
  const char* setting = std::getenv("KMX_SOUND");
  switch (sound_mode_of(setting ? setting : "")) {
    case SoundMode::off: return std::make_unique<SilentSpeaker>();
    case SoundMode::bell: return std::make_unique<TerminalBellSpeaker>(bell);
    case SoundMode::alsa:
    case SoundMode::automatic: break;
  }
  if (auto speaker = open_alsa()) return speaker;
  return std::make_unique<TerminalBellSpeaker>(bell);
}

}  // namespace platform
