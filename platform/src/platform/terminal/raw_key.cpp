#include "platform/terminal/raw_key.hpp"

#include <cerrno>
#include <iterator>

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// How long the rest of an escape sequence may take to follow its Escape.
constexpr int kSequenceGapMs = 30;

std::optional<int> read_byte() {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0 || (got < 0 && errno != EINTR)) return std::nullopt;
  }
}

bool more_follows(int wait_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return ::poll(&fd, 1, wait_ms) > 0;
}

// The terminal's modes from before the read, for a signal that ends the program meanwhile.
termios g_saved_modes{};
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void restore_and_end(int signal_number) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  (void)::signal(signal_number, SIG_DFL);  // inside the handler a failure has no one to go to
  (void)::raise(signal_number);
}

// Raw, unechoed input for the lifetime of the object; Ctrl+C and the like still end the
// program, and the terminal gets its echo back then too.
class RawInput {
 public:
  RawInput() : active_(::tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    g_saved_modes = saved_;
    struct sigaction restore {};
    restore.sa_handler = restore_and_end;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler == SIG_DFL) ::sigaction(kEndingSignals[i], &restore, nullptr);
    }
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawInput() {
    if (!active_) return;
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;
  bool active() const { return active_; }

 private:
  termios saved_{};
  struct sigaction previous_[std::size(kEndingSignals)]{};
  bool active_;
};

}  // namespace

std::optional<int> read_key_without_echo() {
  RawInput raw;
  const std::optional<int> key = read_byte();
  if (raw.active() && key == 27 && more_follows(kSequenceGapMs)) return 0;
  return key;
}

bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
