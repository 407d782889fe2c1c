#include "reminder/terminal/residence.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/processes/child_process.hpp"
#include "platform/processes/process.hpp"
#include "platform/text/text_sink.hpp"

namespace reminder::terminal {

namespace {

volatile sig_atomic_t g_end_requested = 0;

// How long remove waits for the copy to answer, and for a copy just being installed to note
// its process id.
constexpr auto kRemoveTimeout = std::chrono::seconds(3);
constexpr auto kPidTimeout = std::chrono::seconds(2);
constexpr auto kPollStep = std::chrono::milliseconds(20);

void on_end_request(int) { g_end_requested = 1; }

void close_other_files(int keep) {
  if (keep > 3) close_range(3, static_cast<unsigned>(keep - 1), 0);
  close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The process id the copy noted in its lock file; nullopt while there is none (or garbage).
std::optional<int> read_pid(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return std::nullopt;
  return platform::parse_pid(std::string_view(buf, static_cast<std::size_t>(n)));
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
    if (const auto pid = read_pid(fd)) {
      const Holder h = holds_file(*pid, file);
      if (h == Holder::yes) return *pid;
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

bool is_absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The user's home directory: $HOME, else the password database's.
std::optional<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); is_absolute(home)) return std::filesystem::path(home);
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && is_absolute(entry->pw_dir)) {
    return std::filesystem::path(entry->pw_dir);
  }
  return std::nullopt;
}

// Where the lock file stays without a runtime directory: the user's state directory, which
// nobody else can create first.
std::optional<std::filesystem::path> state_dir() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); is_absolute(state)) {
    return std::filesystem::path(state) / "kalmerix";
  }
  const auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / ".local" / "state" / "kalmerix";
}

// Creates every missing directory on the way to dir, each with mode 0700.
bool make_private_dirs(const std::filesystem::path& dir) {
  std::filesystem::path prefix;
  for (const auto& part : dir) {
    prefix /= part;
    struct stat st {};
    if (lstat(prefix.c_str(), &st) == 0) continue;
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool owned_privately(const std::filesystem::path& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

bool Residence::end_requested() {
  if (g_end_requested) return true;
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGTERM) == 1;
}

bool Residence::process_alive(int pid) {
  const char state = platform::process_state(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

void Residence::set_resident_signals() {
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTTIN, SIGTTOU, SIGPIPE}) (void)signal(s, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = on_end_request;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a sleep or wait ends at once
  sigaction(SIGTERM, &action, nullptr);
}

int Residence::current_pid() { return static_cast<int>(getpid()); }

std::optional<std::filesystem::path> Residence::runtime_dir(bool create) {
  // A runtime directory that others may write to (a sticky /tmp given by mistake) would let
  // another user's lock file stand in for a copy of ours.
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (is_absolute(xdg) && owned_privately(xdg)) return std::filesystem::path(xdg);
  const auto dir = state_dir();
  if (!dir) return std::nullopt;
  if (create && !make_private_dirs(*dir)) return std::nullopt;
  if (!owned_privately(*dir)) return std::nullopt;
  return dir;
}

int Residence::install(int mode, const std::function<void()>& check) {
  if (mode != kPeriodic) return kModeUnsupported;
  const auto dir = runtime_dir(true);
  if (!dir) return kNoRuntimeDir;
  const std::filesystem::path path = lock_file(*dir);
  platform::UniqueFd lock;
  {
    const platform::UniqueFd opened(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!opened.valid()) return kNoLockFile;
    // Above the standard files, which the copy points to /dev/null.
    lock.reset(fcntl(opened.get(), F_DUPFD_CLOEXEC, 3));
  }
  if (!lock.valid()) return kNoLockFile;
  if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kAlreadyLoaded : kNoLockFile;
  platform::standard_output().flush();
  (void)std::fflush(nullptr);  // only so that no buffered text is written twice
  const platform::Child copy = platform::start_helper([&] { run_resident(std::move(lock), check); });
  if (!copy.started()) return kCannotFork;
  const pid_t pid = copy.pid();
  // The lock stays with the copy, which shares it.
  // Without its id the copy still holds the lock; remove then reports that it cannot end it.
  const std::string text = std::to_string(pid) + "\n";
  [[maybe_unused]] const bool noted = ftruncate(lock.get(), 0) == 0 && pwrite(lock.get(), text.data(), text.size(),
                                                                              0) == static_cast<ssize_t>(text.size());
  _exit(0);
}

void Residence::run_resident(platform::UniqueFd lock, const std::function<void()>& check) {
  setpgid(0, 0);
  set_resident_signals();
  platform::redirect_to_null(0, O_RDONLY);
  platform::redirect_to_null(1, O_WRONLY);
  platform::redirect_to_null(2, O_WRONLY);
  close_other_files(lock.get());
  // The copy keeps no directory busy; nothing it does depends on the current one.
  [[maybe_unused]] const int moved = chdir("/");
  resident_ = true;
  lock_ = std::move(lock);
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
    if (lock_.valid()) flock(lock_.get(), LOCK_UN);
    lock_.reset();
    removed_ = true;
    return kRemoved;
  }
  const auto dir = runtime_dir(false);
  if (!dir) return kNotLoaded;
  const std::filesystem::path path = lock_file(*dir);
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) return errno == ENOENT ? kNotLoaded : kCannotRemove;
  struct stat file {};
  if (fstat(fd.get(), &file) != 0 || try_lock(fd.get())) return kNotLoaded;
  bool foreign = false;
  const int pid = wait_for_holder(fd.get(), file, foreign);
  if (pid == 0 && !foreign && try_lock(fd.get())) return kNotLoaded;
  if (pid > 0 && kill(pid, SIGTERM) == 0) {
    // A stopped copy takes the request only when it runs on; it ends before it checks again.
    kill(pid, SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + kRemoveTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (try_lock(fd.get())) return kRemoved;
      std::this_thread::sleep_for(kPollStep);
    }
  }
  return kCannotRemove;
}

}  // namespace reminder::terminal
