#include "platform/tty/restore.hpp"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/processes/ending_signals.hpp"

namespace platform::tty {
namespace {

volatile std::sig_atomic_t g_active = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_hangup = 0;
int g_pipe[2] = {-1, -1};
int g_saved_stderr = -1;
int g_kept_stderr = -1;
int g_main_screen_fd = -1;
char g_enter_alternate[64] = "";

// What a signal that ends the program writes to the terminal and sets on it, in place of the
// curses end, which is not safe inside a signal handler: prepared while curses runs.
struct SignalRestore {
  int tty_fd = -1;
  char leave[512] = "";
  std::size_t leave_size = 0;
  termios shell_modes{};
  bool have_modes = false;
};
SignalRestore g_signal_restore;

// The size the terminal had before the program asked it to grow, as the request that sets it.
char g_size_back[32] = "";
volatile std::sig_atomic_t g_size_back_length = 0;

// Turns off every mouse report that curses may have asked for.
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

void wake() {
  if (g_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const auto n = write(g_pipe[1], &byte, 1);
  }
}

// Standard error goes to a file of its own while the screen belongs to curses.
void keep_stderr() {
  if (!isatty(STDERR_FILENO)) return;
  FILE* kept = std::tmpfile();
  if (!kept) return;
  g_kept_stderr = dup(fileno(kept));
  (void)std::fclose(kept);  // a read-only temporary file: nothing is lost
  g_saved_stderr = dup(STDERR_FILENO);
  if (g_kept_stderr < 0 || g_saved_stderr < 0) return;
  (void)std::fflush(stderr);
  dup2(g_kept_stderr, STDERR_FILENO);
}

void release_stderr() {
  if (g_saved_stderr < 0) return;
  dup2(g_saved_stderr, STDERR_FILENO);
  close(g_saved_stderr);
  g_saved_stderr = -1;
  if (g_kept_stderr < 0) return;
  lseek(g_kept_stderr, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(g_kept_stderr, buffer, sizeof buffer)) > 0) {
    [[maybe_unused]] const auto written = write(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
  }
  close(g_kept_stderr);
  g_kept_stderr = -1;
}

// A string of the terminal description, or empty.
std::string capability_text(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? std::string() : std::string(value);
}

// The bytes curses writes as it ends: the cursor to the bottom line, plain attributes and
// colours, the cursor shown, keypad and mouse reports off, the shell's screen back.
std::string leave_sequence() {
  std::string bytes;
  const std::string cup = capability_text("cup");
  if (!cup.empty() && LINES > 0) {
    const char* bottom = tiparm(cup.c_str(), LINES - 1, 0);
    if (bottom) bytes += bottom;
  }
  bytes += capability_text("op");
  bytes += capability_text("sgr0");
  bytes += capability_text("cnorm");
  bytes += capability_text("rmkx");
  if (!capability_text("kmous").empty()) bytes += kMouseOff;
  bytes += capability_text("rmcup");
  return bytes;
}

void prepare_signal_restore(int tty_fd) {
  SignalRestore& prepared = g_signal_restore;
  prepared.tty_fd = tty_fd;
  const std::string leave = leave_sequence();
  prepared.leave_size = leave.size() < sizeof prepared.leave ? leave.size() : 0;
  std::memcpy(prepared.leave, leave.data(), prepared.leave_size);
}

void write_to(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void write_size_back(int fd) {
  const auto length = static_cast<std::size_t>(g_size_back_length);
  g_size_back_length = 0;
  if (fd >= 0 && length > 0) write_to(fd, g_size_back, length);
}

// The restore as a signal ends the program: write(2) and tcsetattr on prepared data only.
void restore_from_signal() {
  if (!g_active) return;
  g_active = 0;
  const SignalRestore& prepared = g_signal_restore;
  if (g_main_screen_fd >= 0) write_to(g_main_screen_fd, g_enter_alternate, std::strlen(g_enter_alternate));
  if (prepared.tty_fd >= 0) {
    write_to(prepared.tty_fd, prepared.leave, prepared.leave_size);
    if (prepared.have_modes) tcsetattr(prepared.tty_fd, TCSADRAIN, &prepared.shell_modes);
  }
  write_size_back(prepared.tty_fd);
  release_stderr();
}

void on_resize(int) {
  g_resized = 1;
  wake();
}

// The terminal has gone: the program is told through its input and ends in its own way.
void on_hangup(int) {
  g_hangup = 1;
  wake();
}

void install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(sig, &action, nullptr);
}

}  // namespace

void guard_terminal(int tty_fd) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    (void)std::atexit(restore_terminal);  // fails only past 32 handlers; signals still restore
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  }
  prepare_signal_restore(tty_fd);
  platform::at_ending_signal(restore_from_signal);
  install(SIGWINCH, on_resize);
  install(SIGHUP, on_hangup);
  (void)std::signal(SIGPIPE, SIG_IGN);  // a broken pipe is then a failed write, never the end
  g_hangup = 0;
  keep_stderr();
  g_active = 1;
}

void restore_terminal() {
  if (!g_active) return;
  g_active = 0;
  if (g_main_screen_fd >= 0) {
    [[maybe_unused]] const auto n = write(g_main_screen_fd, g_enter_alternate, std::strlen(g_enter_alternate));
    g_main_screen_fd = -1;
  }
  endwin();
  write_size_back(g_signal_restore.tty_fd);
  (void)fflush(stderr);
  release_stderr();
}

void give_back_size_at_end(std::string_view request) {
  g_size_back_length = 0;
  if (request.size() >= sizeof g_size_back) return;
  std::memcpy(g_size_back, request.data(), request.size());
  g_size_back_length = static_cast<std::sig_atomic_t>(request.size());
}

void note_shell_modes(int tty_fd) {
  g_signal_restore.have_modes = tcgetattr(tty_fd, &g_signal_restore.shell_modes) == 0;
}

void keep_main_screen(int tty_fd, const char* enter_alternate) {
  if (!enter_alternate || std::strlen(enter_alternate) >= sizeof g_enter_alternate) return;
  std::strcpy(g_enter_alternate, enter_alternate);
  g_main_screen_fd = tty_fd;
}

int signal_pipe() { return g_pipe[0]; }

bool take_resize_signal() {
  const bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

bool hangup_signalled() { return g_hangup != 0; }

}  // namespace platform::tty
