#include "platform/process_runner.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <numeric>

#include "platform/unique_fd.hpp"

extern char** environ;

namespace platform {

namespace {

// Where a program without a slash is looked for when the environment names no search path.
constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The signals the caller's terminal sends from the keyboard while the program runs.
constexpr int kKeyboardSignals[] = {SIGINT, SIGQUIT};

// While the program runs, Ctrl-C and Ctrl-\ are the program's alone, and Ctrl-Z stops this
// process together with it (the program's shell continues both), whatever handlers were there.
class SignalsWhileWaiting {
 public:
  // Made before the fork, so that no key pressed during the start meets the old handlers; the
  // child undoes it in reset_signals.
  SignalsWhileWaiting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < std::size(kKeyboardSignals); ++i) sigaction(kKeyboardSignals[i], &ignore, &saved_[i]);
    struct sigaction stop = ignore;
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &saved_stop_);
  }
  ~SignalsWhileWaiting() {
    for (std::size_t i = 0; i < std::size(kKeyboardSignals); ++i) sigaction(kKeyboardSignals[i], &saved_[i], nullptr);
    sigaction(SIGTSTP, &saved_stop_, nullptr);
  }
  SignalsWhileWaiting(const SignalsWhileWaiting&) = delete;
  SignalsWhileWaiting& operator=(const SignalsWhileWaiting&) = delete;

 private:
  struct sigaction saved_[std::size(kKeyboardSignals)]{};
  struct sigaction saved_stop_ {};
};

// The pointers lead into the strings, which must stay alive and unchanged until execve; the null
// at the end marks where the list stops.
std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const auto& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: async-signal-safe calls only.
void reset_signals() {
  // Ignored signals and the signal mask outlast execve, so without this the program would start
  // with Ctrl-C ignored.
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &by_default, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Every descriptor from 3 up closes as the program starts; the report pipe with them.
void close_others_at_exec(int highest) {
  // The loop below serves where the kernel refuses this call. Marking instead of closing keeps the
  // report pipe usable until execve succeeds.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd <= highest; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void write_error(int fd, int error) { [[maybe_unused]] const ssize_t n = write(fd, &error, sizeof error); }

[[noreturn]] void become_program(const char* path, char* const argv[], char* const envp[], int console, int report,
                                 int highest_fd, int handed_fd) {
  reset_signals();
  if (report <= STDERR_FILENO) report = fcntl(report, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (console >= 0) {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
      if (console == fd) {
        fcntl(fd, F_SETFD, 0);
      } else if (dup2(console, fd) < 0) {
        write_error(report, errno);
        _exit(127);
      }
    }
  }
  close_others_at_exec(highest_fd);
  if (handed_fd > STDERR_FILENO) fcntl(handed_fd, F_SETFD, 0);
  execve(path, argv, envp);
  write_error(report, errno);
  _exit(127);
}

// The exec's error number, told back through the pipe; 0 when exec closed it unwritten.
int exec_error(int read_end) {
  int error = 0;
  for (;;) {
    const ssize_t n = read(read_end, &error, sizeof error);
    if (n == static_cast<ssize_t>(sizeof error)) return error;
    if (n < 0 && errno == EINTR) continue;
    return 0;
  }
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  // Without WUNTRACED waitpid reports an end, not a stop. Death by SIGINT (2) gives 130; exit(3)
  // gives 3.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int highest_descriptor() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65535;
  // A soft limit of 1024 gives 1023; the cap of 1048576 keeps the fallback loop bounded.
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - 1;
}

RunOutcome not_started(int error) { return {false, 0, error}; }

}  // namespace

Environment::Environment(std::vector<std::string> entries, std::size_t capacity)
    : entries_(std::move(entries)), capacity_(capacity) {}

Environment Environment::of_process() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  // Arguments and environment share this limit, so half is left for the arguments: 2097152 gives
  // 1048576.
  const long arg_max = sysconf(_SC_ARG_MAX);
  return Environment(std::move(entries), arg_max > 0 ? static_cast<std::size_t>(arg_max) / 2 : kNoLimit);
}

std::vector<std::string>::iterator Environment::find(std::string_view name) {
  return std::find_if(entries_.begin(), entries_.end(), [name](const std::string& e) { return name_of(e) == name; });
}

std::vector<std::string>::const_iterator Environment::find(std::string_view name) const {
  return std::find_if(entries_.begin(), entries_.end(), [name](const std::string& e) { return name_of(e) == name; });
}

std::size_t Environment::size_in_bytes() const {
  return std::accumulate(entries_.begin(), entries_.end(), std::size_t{0},
                         [](std::size_t sum, const std::string& e) { return sum + e.size() + 1; });
}

std::optional<std::string> Environment::get(std::string_view name) const {
  const auto entry = find(name);
  if (entry == entries_.end()) return std::nullopt;
  return entry->substr(name.size() + 1);
}

bool Environment::set(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('=') != std::string_view::npos) return false;
  std::string entry = std::string(name) + "=" + std::string(value);
  const auto old = find(name);
  const std::size_t old_size = old == entries_.end() ? 0 : old->size() + 1;
  // The old entry's bytes come off first: with 10 bytes used and room for 12, replacing A=1 (4
  // with its terminator) by A=234 (6) makes 12 and fits.
  if (size_in_bytes() - old_size + entry.size() + 1 > capacity_) return false;
  if (old == entries_.end()) {
    entries_.push_back(std::move(entry));
  } else {
    *old = std::move(entry);
  }
  return true;
}

void Environment::unset(std::string_view name) {
  const auto entry = find(name);
  if (entry != entries_.end()) entries_.erase(entry);
}

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
  if (name.empty()) return std::nullopt;
  // Not checked here; a path that leads nowhere shows up as the error of execve.
  if (name.find('/') != std::string_view::npos) return std::string(name);
  for (;;) {
    const auto colon = search_path.find(':');
    const std::string_view dir = search_path.substr(0, colon);
    // The path ":/bin" with the name ls tries ./ls, then /bin/ls; a colon at the end or an empty
    // path also leads to the current directory.
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(name);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

RunOutcome ForkExecRunner::start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                                          int handed_fd) {
  if (argv.empty()) return not_started(EINVAL);
  const auto path = find_program(argv[0], environment.get("PATH").value_or(std::string(kDefaultSearchPath)));
  if (!path) return not_started(ENOENT);
  // Everything the child uses is made before the fork: between fork and exec nothing allocates.
  std::vector<char*> args = pointers_to(argv);
  std::vector<char*> envp = pointers_to(environment.entries());
  const int highest_fd = highest_descriptor();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return not_started(errno);
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  const SignalsWhileWaiting signals;
  const pid_t pid = fork();
  if (pid < 0) return not_started(errno);
  if (pid == 0)
    become_program(path->c_str(), args.data(), envp.data(), console_, write_end.get(), highest_fd, handed_fd);
  write_end.reset();
  const int error = exec_error(read_end.get());
  const int status = wait_for(pid);
  if (error != 0) return not_started(error);
  return {true, status, 0};
}

RunOutcome RecordingRunner::start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                                           int handed_fd) {
  runs.push_back({argv, environment.entries(), handed_fd});
  if (while_running) while_running();
  return outcome;
}

}  // namespace platform
