#include "platform/processes/ending_signals.hpp"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxSteps = 4;

// Shared with the signal handler, which may interrupt the program anywhere: written only while
// the handler is kept away from them (steps before the count grows, the file while unarmed).
EndingStep g_steps[kMaxSteps] = {};
volatile sig_atomic_t g_step_count = 0;

struct OwnFile {
  char path[PATH_MAX] = "";
  dev_t device = 0;
  ino_t inode = 0;
};
OwnFile g_own_file;
volatile sig_atomic_t g_own_file_armed = 0;

void remove_own_file() {
  if (!g_own_file_armed) return;
  struct stat named {};
  if (::lstat(g_own_file.path, &named) != 0) return;
  if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return;
  if (named.st_dev != g_own_file.device || named.st_ino != g_own_file.inode) return;
  ::unlink(g_own_file.path);
}

void on_ending_signal(int sig) {
  const int saved_errno = errno;
  for (int i = g_step_count - 1; i >= 0; --i) g_steps[i]();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  // Blocked while this handler runs: the signal ends the program as soon as it returns (a fault
  // comes again from the same instruction).
  (void)::raise(sig);
  errno = saved_errno;
}

void install_handler() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (const int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);
  for (const int sig : kEndingSignals) ::sigaction(sig, &action, nullptr);
}

}  // namespace

void at_ending_signal(EndingStep step) {
  bool known = false;
  for (int i = 0; i < g_step_count; ++i) known = known || g_steps[i] == step;
  if (!known && g_step_count < kMaxSteps) {
    g_steps[g_step_count] = step;
    g_step_count = g_step_count + 1;
  }
  install_handler();
}

void remove_at_ending_signal(const std::filesystem::path& file, int fd) {
  g_own_file_armed = 0;
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(file, ec).string();
  struct stat opened {};
  if (ec || absolute.size() >= sizeof g_own_file.path || ::fstat(fd, &opened) != 0) return;
  std::memcpy(g_own_file.path, absolute.c_str(), absolute.size() + 1);
  g_own_file.device = opened.st_dev;
  g_own_file.inode = opened.st_ino;
  g_own_file_armed = 1;
  at_ending_signal(remove_own_file);
}

}  // namespace platform
