#include "platform/tty/restore.hpp"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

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

constexpr int kFatalSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void wake() {
  if (g_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const auto n = write(g_pipe[1], &byte, 1);
  }
}

void on_fatal_signal(int sig) {
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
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

// Standard error goes to a file of its own while the screen belongs to curses.
void keep_stderr() {
  if (!isatty(STDERR_FILENO)) return;
  FILE* kept = std::tmpfile();
  if (!kept) return;
  g_kept_stderr = dup(fileno(kept));
  std::fclose(kept);
  g_saved_stderr = dup(STDERR_FILENO);
  if (g_kept_stderr < 0 || g_saved_stderr < 0) return;
  std::fflush(stderr);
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

}  // namespace

void guard_terminal() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(restore_terminal);
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  }
  for (int sig : kFatalSignals) install(sig, on_fatal_signal);
  install(SIGWINCH, on_resize);
  install(SIGHUP, on_hangup);
  std::signal(SIGPIPE, SIG_IGN);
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
  fflush(stderr);
  release_stderr();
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
