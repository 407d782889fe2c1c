// The PC speaker through ALSA, and the bell where no sound device opens. The sound library is
// loaded only when a speaker is opened: the command-line functions never sound, and binding a
// library of that size would be most of their start-up.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <alsa/asoundlib.h>

#include "platform/files/unique_fd.hpp"
#include "platform/pc/tone.hpp"
#include "platform/tty/tty.hpp"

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

// The calls of the sound library this speaker makes, bound by name once it is loaded. The
// library stays loaded to the end of the program (its own handlers may outlive a speaker).
struct AlsaCalls {
  decltype(&::snd_lib_error_set_handler) set_error_handler = nullptr;
  decltype(&::snd_pcm_open) open = nullptr;
  decltype(&::snd_pcm_nonblock) nonblock = nullptr;
  decltype(&::snd_pcm_set_params) set_params = nullptr;
  decltype(&::snd_pcm_writei) writei = nullptr;
  decltype(&::snd_pcm_recover) recover = nullptr;
  decltype(&::snd_pcm_drain) drain = nullptr;
  decltype(&::snd_pcm_close) close = nullptr;
};

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Null when the library is not installed or lacks one of the calls.
const AlsaCalls* load_alsa() {
  static const std::optional<AlsaCalls> loaded = []() -> std::optional<AlsaCalls> {
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    AlsaCalls calls;
    if (bind(library, "snd_lib_error_set_handler", calls.set_error_handler) &&
        bind(library, "snd_pcm_open", calls.open) && bind(library, "snd_pcm_nonblock", calls.nonblock) &&
        bind(library, "snd_pcm_set_params", calls.set_params) && bind(library, "snd_pcm_writei", calls.writei) &&
        bind(library, "snd_pcm_recover", calls.recover) && bind(library, "snd_pcm_drain", calls.drain) &&
        bind(library, "snd_pcm_close", calls.close)) {
      return calls;
    }
    ::dlclose(library);
    return std::nullopt;
  }();
  return loaded ? &*loaded : nullptr;
}

class AlsaSpeaker final : public Speaker {
 public:
  AlsaSpeaker(const AlsaCalls& alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm), wave_(kSampleRate) {}
  ~AlsaSpeaker() override {
    alsa_.drain(pcm_);
    alsa_.close(pcm_);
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
      snd_pcm_sframes_t written = alsa_.writei(pcm_, next, left);
      if (written < 0) written = alsa_.recover(pcm_, static_cast<int>(written), 1);
      if (written < 0) return;
      next += written;
      left -= static_cast<snd_pcm_uframes_t>(written);
    }
  }

 private:
  const AlsaCalls& alsa_;
  snd_pcm_t* pcm_;
  SquareWave wave_;
  std::vector<std::int16_t> samples_;
};

std::unique_ptr<Speaker> open_alsa() {
  const AlsaCalls* alsa = load_alsa();
  if (!alsa) return nullptr;
  alsa->set_error_handler(quiet_alsa);
  const char* device = std::getenv("KMX_ALSA_DEVICE");
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so that a sound server that does not answer cannot hold up the program.
  if (alsa->open(&pcm, device && *device ? device : "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (alsa->nonblock(pcm, 0) < 0 ||
      alsa->set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1, kLatencyUs) < 0) {
    alsa->close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaSpeaker>(*alsa, pcm);
}

SoundMode sound_setting() {
  const char* setting = std::getenv("KMX_SOUND");
  return sound_mode_of(setting ? setting : "");
}

}  // namespace

std::unique_ptr<Speaker> open_speaker(Terminal* bell) {
  switch (sound_setting()) {
    case SoundMode::off: return std::make_unique<SilentSpeaker>();
    case SoundMode::bell: return std::make_unique<TerminalBellSpeaker>(bell);
    case SoundMode::alsa:
    case SoundMode::automatic: break;
  }
  if (auto speaker = open_alsa()) return speaker;
  return std::make_unique<TerminalBellSpeaker>(bell);
}

std::unique_ptr<Speaker> open_sound_device() {
  const SoundMode mode = sound_setting();
  if (mode == SoundMode::off || mode == SoundMode::bell) return nullptr;
  return open_alsa();
}

}  // namespace platform
