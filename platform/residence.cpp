#include "platform/residence.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace platform {

namespace {

volatile sig_atomic_t g_end_requested = 0;

// How long remove waits for the copy to answer, and for a copy just being installed to note
// its process id.
constexpr auto kRemoveTimeout = std::chrono::seconds(3);
constexpr auto kPidTimeout = std::chrono::seconds(2);
constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr auto kStopTimeout = std::chrono::milliseconds(500);
constexpr auto kStaysStopped = std::chrono::milliseconds(50);
constexpr auto kReportTimeout = std::chrono::milliseconds(300);

void on_end_request(int) { g_end_requested = 1; }

// Signals that must not reach the copy while it borrows the terminal: a stopped or ended copy
// would leave the shell stopped.
sigset_t borrowing_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGTTIN, SIGTTOU}) sigaddset(&set, s);
  return set;
}

// The copy ignores what the terminal sends its process groups and ends on SIGTERM.
void set_resident_signals() {
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTTIN, SIGTTOU, SIGPIPE}) signal(s, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = on_end_request;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a sleep or wait ends at once
  sigaction(SIGTERM, &action, nullptr);
}

void redirect_to_null(int fd, int flags) {
  const int null_fd = ::open("/dev/null", flags);
  if (null_fd < 0) return;
  if (null_fd != fd) {
    dup2(null_fd, fd);
    close(null_fd);
  }
}

void close_other_files(int keep) {
  if (keep > 3) close_range(3, static_cast<unsigned>(keep - 1), 0);
  close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

char process_state(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close_paren = text.rfind(')');
  if (close_paren == std::string::npos || close_paren + 2 >= text.size()) return 0;
  return text[close_paren + 2];
}

int read_pid(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  return std::atoi(buf);
}

enum class Holder { yes, no, foreign };

// Whether pid has the file open (which only the resident copy does for long).
Holder holds_file(int pid, const struct stat& file) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return errno == EACCES ? Holder::foreign : Holder::no;
  Holder result = Holder::no;
  while (const dirent* e = readdir(d)) {
    struct stat st {};
    if (e->d_name[0] != '.' && stat((dir + "/" + e->d_name).c_str(), &st) == 0 && same_file(st, file)) {
      result = Holder::yes;
      break;
    }
  }
  closedir(d);
  return result;
}

bool try_lock(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  flock(fd, LOCK_UN);
  return true;
}

// The copy that holds the lock, once it has noted its process id; 0 when it does not show up.
int wait_for_holder(int fd, const struct stat& file, bool& foreign) {
  const auto deadline = std::chrono::steady_clock::now() + kPidTimeout;
  do {
    const int pid = read_pid(fd);
    if (pid > 0) {
      const Holder h = holds_file(pid, file);
      if (h == Holder::yes) return pid;
      if (h == Holder::foreign) {
        foreign = true;
        return 0;
      }
    }
    if (try_lock(fd)) return 0;
    std::this_thread::sleep_for(kPollStep);
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

// Runs a command with no input and its output collected (or dropped); its exit code, -1 when it
// could not run or did not end normally.
int run_command(const std::vector<std::string>& argv, std::string* output) {
  int out_pipe[2] = {-1, -1};
  if (output != nullptr && pipe2(out_pipe, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    redirect_to_null(0, O_RDONLY);
    if (output != nullptr) {
      dup2(out_pipe[1], 1);
    } else {
      redirect_to_null(1, O_WRONLY);
    }
    redirect_to_null(2, O_WRONLY);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (output != nullptr) {
    close(out_pipe[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out_pipe[0], buf, sizeof buf)) != 0) {
      if (n > 0) output->append(buf, static_cast<std::size_t>(n));
      else if (errno != EINTR) break;
    }
    close(out_pipe[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    if (g_end_requested) {
      // Leave it: a pop-up closes by itself once the copy is gone.
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

int open_tty() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

bool is_stopped(int pid) {
  const char state = process_state(pid);
  return state == 'T' || state == 't';
}

// Stopped, and still stopped a moment later: nothing that watches the shell continued it.
bool wait_until_stopped(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (!is_stopped(pid)) {
    if (std::chrono::steady_clock::now() > deadline || process_state(pid) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(kStaysStopped);
  return is_stopped(pid);
}

// Where the terminal's cursor stands (row, column from 1), asked with a device status report;
// nullopt when the terminal does not answer in time.
std::optional<std::pair<int, int>> cursor_position(int fd, const termios& modes) {
  termios quiet = modes;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &quiet);
  std::string reply;
  if (write(fd, "\x1b[6n", 4) == 4) {
    const auto deadline = std::chrono::steady_clock::now() + kReportTimeout;
    while (reply.find('R') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) reply.append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  tcsetattr(fd, TCSANOW, &modes);
  const auto start = reply.rfind("\x1b[");
  int row = 0;
  int col = 0;
  if (start == std::string::npos || std::sscanf(reply.c_str() + start, "\x1b[%d;%dR", &row, &col) != 2) {
    return std::nullopt;
  }
  return std::make_pair(row, col);
}

void move_cursor(int fd, std::pair<int, int> position) {
  const std::string move = "\x1b[" + std::to_string(position.first) + ";" + std::to_string(position.second) + "H";
  [[maybe_unused]] const ssize_t n = write(fd, move.data(), move.size());
}

// The name of a process's parent, as the kernel keeps it.
std::string parent_name(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return {};
  std::istringstream rest(text.substr(close_paren + 2));
  char state = 0;
  int parent = 0;
  rest >> state >> parent;
  std::ifstream comm("/proc/" + std::to_string(parent) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

bool Residence::end_requested() {
  if (g_end_requested) return true;
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGTERM) == 1;
}

bool Residence::process_alive(int pid) {
  const char state = process_state(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

int Residence::current_pid() { return static_cast<int>(getpid()); }

std::optional<std::filesystem::path> Residence::runtime_dir(bool create) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
  const std::filesystem::path dir = "/tmp/kmxmemo-" + std::to_string(getuid());
  if (create && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return std::nullopt;
  return dir;
}

int Residence::install(int mode, const std::function<void()>& check) {
  if (mode != kPeriodic) return kModeUnsupported;
  const auto dir = runtime_dir(true);
  if (!dir) return kNoRuntimeDir;
  const std::filesystem::path path = lock_file(*dir);
  const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (opened < 0) return kNoLockFile;
  // Above the standard files, which the copy points to /dev/null.
  const int fd = fcntl(opened, F_DUPFD_CLOEXEC, 3);
  close(opened);
  if (fd < 0) return kNoLockFile;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? kAlreadyLoaded : kNoLockFile;
  }
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fd);
    return kCannotFork;
  }
  if (pid == 0) run_resident(fd, check);
  // The lock stays with the copy, which shares it.
  // Without its id the copy still holds the lock; remove then reports that it cannot end it.
  const std::string text = std::to_string(pid) + "\n";
  [[maybe_unused]] const bool noted =
      ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
  close(fd);
  _exit(0);
}

void Residence::run_resident(int lock_fd, const std::function<void()>& check) {
  setpgid(0, 0);
  set_resident_signals();
  redirect_to_null(0, O_RDONLY);
  redirect_to_null(1, O_WRONLY);
  redirect_to_null(2, O_WRONLY);
  close_other_files(lock_fd);
  // The copy keeps no directory busy; nothing it does depends on the current one.
  [[maybe_unused]] const int moved = chdir("/");
  resident_ = true;
  lock_fd_ = lock_fd;
  while (!removed_ && !end_requested()) {
    check();
    if (removed_ || end_requested()) break;
    const timespec second{1, 0};
    nanosleep(&second, nullptr);
  }
  _exit(0);
}

int Residence::remove() {
  if (resident_) {
    if (lock_fd_ >= 0) {
      flock(lock_fd_, LOCK_UN);
      close(lock_fd_);
      lock_fd_ = -1;
    }
    removed_ = true;
    return kRemoved;
  }
  const auto dir = runtime_dir(false);
  if (!dir) return kNotLoaded;
  const std::filesystem::path path = lock_file(*dir);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? kNotLoaded : kCannotRemove;
  struct stat file {};
  if (fstat(fd, &file) != 0 || try_lock(fd)) {
    close(fd);
    return kNotLoaded;
  }
  bool foreign = false;
  const int pid = wait_for_holder(fd, file, foreign);
  int result = kCannotRemove;
  if (pid == 0 && !foreign && try_lock(fd)) {
    result = kNotLoaded;
  } else if (pid > 0 && kill(pid, SIGTERM) == 0) {
    const auto deadline = std::chrono::steady_clock::now() + kRemoveTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (try_lock(fd)) {
        result = kRemoved;
        break;
      }
      std::this_thread::sleep_for(kPollStep);
    }
  }
  close(fd);
  return result;
}

PosixHomeTerminal::PosixHomeTerminal() {
  if (const char* tmux = std::getenv("TMUX")) {
    const std::string value = tmux;
    tmux_socket_ = value.substr(0, value.find(','));
  }
}

std::optional<std::string> PosixHomeTerminal::active_client(int min_width, bool& server_gone) {
  std::string listing;
  server_gone = false;
  if (run_command({"tmux", "-S", tmux_socket_, "list-clients", "-F",
                   "#{client_activity} #{client_width} #{client_name}"},
                  &listing) != 0) {
    // tmux answers an empty list while its server runs; an error means the socket is dead.
    server_gone = !g_end_requested;
    return std::nullopt;
  }
  std::istringstream lines(listing);
  std::string line;
  long long best_activity = -1;
  int best_width = 0;
  std::string best_name;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    long long activity = 0;
    int width = 0;
    std::string name;
    if (!(fields >> activity >> width) || !std::getline(fields >> std::ws, name)) continue;
    if (activity > best_activity) {
      best_activity = activity;
      best_width = width;
      best_name = name;
    }
  }
  if (best_activity < 0 || best_width < min_width) return std::nullopt;
  return best_name;
}

HomeTerminal::Popup PosixHomeTerminal::popup(const Rect& area, int min_width, const std::vector<std::string>& argv,
                                             const std::vector<std::string>& env) {
  if (!in_tmux()) return Popup::no_server;
  bool server_gone = false;
  const auto client = active_client(min_width, server_gone);
  if (!client) return server_gone ? Popup::no_server : Popup::not_shown;
  std::string command;
  for (const auto& a : argv) command += (command.empty() ? "" : " ") + shell_quoted(a);
  // A numeric -y places the pop-up's bottom edge: the row below it.
  std::vector<std::string> args = {"tmux", "-S", tmux_socket_, "display-popup", "-c", *client, "-B",
                                   "-x", std::to_string(area.left), "-y", std::to_string(area.bottom + 1),
                                   "-w", std::to_string(area.width()), "-h", std::to_string(area.height())};
  for (const auto& e : env) {
    args.push_back("-e");
    args.push_back(e);
  }
  args.push_back("-E");
  args.push_back(command);
  const int status = run_command(args, nullptr);
  if (status == 0) return Popup::shown;
  return g_end_requested ? Popup::not_shown : Popup::failed;
}

HomeTerminal::Owner PosixHomeTerminal::owner() {
  const int fd = open_tty();
  if (fd < 0) return Owner::gone;
  const pid_t foreground = tcgetpgrp(fd);
  close(fd);
  const pid_t session = getsid(0);
  if (foreground < 0 || session < 0 || kill(session, 0) != 0) return Owner::gone;
  return foreground == session ? Owner::shell : Owner::other_program;
}

bool PosixHomeTerminal::take_over(const std::function<void()>& use) {
  const sigset_t blocked = borrowing_signals();
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &blocked, &old_mask);
  bool taken = false;
  const int fd = open_tty();
  const pid_t shell = getsid(0);
  // A shell that tmux runs in a pane would be continued by tmux at once.
  const bool pane_shell = parent_name(shell).starts_with("tmux");
  if (fd >= 0 && shell > 0 && !pane_shell && tcgetpgrp(fd) == shell && kill(shell, SIGSTOP) == 0) {
    // The shell may have started a program just before it stopped.
    termios modes {};
    if (wait_until_stopped(shell) && tcgetpgrp(fd) == shell && tcgetattr(fd, &modes) == 0 &&
        tcsetpgrp(fd, getpgrp()) == 0) {
      // Leaving the alternate screen brings the shell's screen back, but curses ends with a
      // carriage return: the cursor is put back where it stood.
      const auto cursor = cursor_position(fd, modes);
      const int saved_in = dup(0);
      const int saved_out = dup(1);
      dup2(fd, 0);
      dup2(fd, 1);
      use();
      dup2(saved_in, 0);
      dup2(saved_out, 1);
      close(saved_in);
      close(saved_out);
      tcsetattr(fd, TCSADRAIN, &modes);
      if (cursor) move_cursor(fd, *cursor);
      tcsetpgrp(fd, shell);
      taken = true;
    }
    kill(shell, SIGCONT);
  }
  if (fd >= 0) close(fd);
  // Whatever the terminal code changed, the copy goes on as before; signals that came from the
  // terminal meanwhile are dropped, an end request is kept.
  set_resident_signals();
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return taken;
}

}  // namespace platform
