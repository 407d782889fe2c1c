#include "reminder/terminal/shell_borrow.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/files/unique_fd.hpp"
#include "platform/processes/child_process.hpp"
#include "platform/processes/process.hpp"
#include "platform/tty/shell_screen.hpp"
#include "reminder/terminal/residence.hpp"
#include "reminder/terminal/tmux_popup.hpp"

namespace reminder::terminal {

namespace {

constexpr auto kStopTimeout = std::chrono::milliseconds(500);
constexpr auto kStaysStopped = std::chrono::milliseconds(50);

// Signals that must not reach the copy while it borrows the terminal: a stopped or ended copy
// would leave the shell stopped.
sigset_t borrowing_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGTTIN, SIGTTOU}) sigaddset(&set, s);
  return set;
}

bool is_stopped(int pid) {
  const char state = platform::process_state(pid);
  return state == 'T' || state == 't';
}

// Stopped, and still stopped a moment later: nothing that watches the shell continued it.
bool wait_until_stopped(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (!is_stopped(pid)) {
    if (std::chrono::steady_clock::now() > deadline || platform::process_state(pid) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(kStaysStopped);
  return is_stopped(pid);
}

// The shell's parent sees its stop. One that is a job of a terminal of its own (a session
// recorder, a terminal wrapper started from another shell) passes the stop on to itself, and
// that would suspend the user's whole session; tmux lets the shell run on at once.
bool stop_reaches_beyond(int shell) {
  if (is_pane_shell(shell)) return true;
  const auto parent = platform::parent_pid(shell);
  if (!parent) return false;
  const auto terminal = platform::process_terminal(*parent);
  return terminal && terminal->in_foreground;
}

// Runs use with standard input and output on the terminal fd, then puts back the old ones.
void with_standard_files_on(int fd, const std::function<void()>& use) {
  const platform::UniqueFd saved_in(dup(0));
  const platform::UniqueFd saved_out(dup(1));
  dup2(fd, 0);
  dup2(fd, 1);
  use();
  dup2(saved_in.get(), 0);
  dup2(saved_out.get(), 1);
}

constexpr char kGuardModes = 'm';
constexpr char kGuardDone = 'd';

// A process of its own that hands the terminal back to the shell and lets it run on when the
// copy ends while it has the shell stopped, however it ends (kill -9 included): it holds the
// reading end of a pipe whose writing end only the copy has, so the pipe closes when the copy
// goes. The copy sends the shell's terminal modes once it has them, and a last byte when it
// has given all back itself.
class ShellGuard {
 public:
  ShellGuard(int tty, pid_t shell, pid_t parent) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    platform::UniqueFd read_end(ends[0]);
    platform::UniqueFd write_end(ends[1]);
    guard_ = platform::start_helper([&] {
      write_end.reset();
      watch(read_end.get(), tty, shell, parent);
    });
    if (guard_.started()) to_guard_ = std::move(write_end);
  }
  ShellGuard(const ShellGuard&) = delete;
  ShellGuard& operator=(const ShellGuard&) = delete;
  ~ShellGuard() { release(); }

  bool watching() const { return to_guard_.valid(); }

  void note_modes(const termios& modes) {
    std::string message(1, kGuardModes);
    message.append(reinterpret_cast<const char*>(&modes), sizeof modes);
    send(message.data(), message.size());
  }

  // The copy has given all back: the guard ends without doing anything.
  void release() {
    if (!to_guard_.valid()) return;
    send(&kGuardDone, 1);
    to_guard_.reset();
    guard_.wait();
  }

 private:
  void send(const void* bytes, std::size_t size) {
    [[maybe_unused]] const ssize_t n = write(to_guard_.get(), bytes, size);
  }

  // Reads the copy's messages until its last one or the pipe's end; at the end the shell gets
  // its terminal back in the modes the copy sent, and runs on, with its parent if that stopped
  // in turn.
  [[noreturn]] static void watch(int from_copy, int tty, pid_t shell, pid_t parent) {
    close_all_but(from_copy, tty);
    termios modes{};
    bool have_modes = false;
    char tag = 0;
    while (read_exactly(from_copy, &tag, 1)) {
      if (tag == kGuardDone) _exit(0);
      if (tag == kGuardModes) have_modes = read_exactly(from_copy, &modes, sizeof modes);
    }
    if (have_modes) {
      [[maybe_unused]] const ssize_t n =
          write(tty, platform::tty::kLeaveFullScreen.data(), platform::tty::kLeaveFullScreen.size());
      tcsetattr(tty, TCSADRAIN, &modes);
    }
    if (tcgetpgrp(tty) == getpgrp()) tcsetpgrp(tty, shell);
    kill(shell, SIGCONT);
    if (parent > 0 && is_stopped(parent)) kill(parent, SIGCONT);
    _exit(0);
  }

  static bool read_exactly(int fd, void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    std::size_t have = 0;
    while (have < size) {
      const ssize_t n = read(fd, bytes + have, size - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      have += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The copy's other files (its lock above all) are not kept open by the guard.
  static void close_all_but(int a, int b) {
    const auto low = static_cast<unsigned>(std::min(a, b));
    const auto high = static_cast<unsigned>(std::max(a, b));
    if (low > 3) close_range(3, low - 1, 0);
    if (high > low + 1) close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0U, 0);
  }

  platform::Child guard_;
  platform::UniqueFd to_guard_;
};

// The shell's parent when it runs now: should it stop in turn while the shell is stopped, it is
// continued as well.
int running_parent(pid_t shell) {
  const auto parent = platform::parent_pid(shell);
  return parent && !is_stopped(*parent) ? *parent : 0;
}

// Stops the shell, takes the terminal's foreground and runs use on it, then gives all back and
// lets the shell (and a parent that stopped in turn) run on.
HomeTerminal::Borrow stop_and_borrow(int fd, pid_t shell, const std::function<void()>& use) {
  HomeTerminal::Borrow result = HomeTerminal::Borrow::busy;
  const int parent = running_parent(shell);
  ShellGuard guard(fd, shell, parent);
  if (guard.watching() && kill(shell, SIGSTOP) == 0) {
    termios modes{};
    if (!wait_until_stopped(shell)) {
      result = HomeTerminal::Borrow::resumed;
    } else if (parent > 0 && is_stopped(parent)) {
      result = HomeTerminal::Borrow::wrapped;
    } else if (tcgetpgrp(fd) == shell && tcgetattr(fd, &modes) == 0) {
      // The shell may have started a program just before it stopped; else the terminal is lent.
      guard.note_modes(modes);
      if (tcsetpgrp(fd, getpgrp()) == 0) {
        // Leaving the alternate screen brings the shell's screen back, but curses ends with a
        // carriage return: the cursor is put back where it stood.
        const auto cursor = platform::tty::cursor_position(fd, modes);
        with_standard_files_on(fd, use);
        tcsetattr(fd, TCSADRAIN, &modes);
        if (cursor) platform::tty::move_cursor(fd, *cursor);
        tcsetpgrp(fd, shell);
        result = HomeTerminal::Borrow::lent;
      }
    }
    kill(shell, SIGCONT);
    if (parent > 0 && is_stopped(parent)) kill(parent, SIGCONT);
  }
  guard.release();
  return result;
}
}  // namespace

platform::UniqueFd open_controlling_terminal() {
  return platform::UniqueFd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
}

HomeTerminal::Owner terminal_owner() {
  pid_t foreground = -1;
  {
    const platform::UniqueFd fd = open_controlling_terminal();
    if (!fd.valid()) return HomeTerminal::Owner::gone;
    foreground = tcgetpgrp(fd.get());
  }
  const pid_t session = getsid(0);
  if (foreground < 0 || session < 0 || kill(session, 0) != 0) return HomeTerminal::Owner::gone;
  return foreground == session ? HomeTerminal::Owner::shell : HomeTerminal::Owner::other_program;
}

HomeTerminal::Borrow borrow_from_shell(const std::function<void()>& use) {
  const sigset_t blocked = borrowing_signals();
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &blocked, &old_mask);
  HomeTerminal::Borrow result = HomeTerminal::Borrow::busy;
  const platform::UniqueFd tty = open_controlling_terminal();
  const int fd = tty.get();
  const pid_t shell = getsid(0);
  if (tty.valid() && shell > 0 && tcgetpgrp(fd) == shell) {
    result = stop_reaches_beyond(shell) ? HomeTerminal::Borrow::wrapped : stop_and_borrow(fd, shell, use);
  }
  // Whatever the terminal code changed, the copy goes on as before; signals that came from the
  // terminal meanwhile are dropped, an end request is kept.
  Residence::set_resident_signals();
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return result;
}

}  // namespace reminder::terminal
