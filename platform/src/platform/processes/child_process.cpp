#include "platform/processes/child_process.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// Where a program without a slash is looked for when the environment names no search path.
constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// A standard file the child opens itself: /dev/null.
constexpr int kNullSource = -2;
constexpr int kOwnSource = -1;

// Everything the child needs between fork and exec, made before the fork: nothing allocates
// there.
struct ExecPlan {
  const char* path = nullptr;
  char* const* argv = nullptr;
  char* const* envp = nullptr;
  std::array<int, 3> sources{kOwnSource, kOwnSource, kOwnSource};
  int handed_fd = -1;
  int report = -1;
  int highest_fd = 0;
  bool own_process_group = false;
  bool default_signals = false;
};

// The one place where this system splits off a process.
pid_t split_process() { return ::fork(); }

std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const auto& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

int highest_descriptor() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65535;
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - 1;
}

// In the child, from here to the exec: async-signal-safe calls only.

void set_child_signals(bool all_default) {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  if (all_default) {
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &by_default, nullptr);
    }
  } else {
    sigaction(SIGPIPE, &by_default, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void write_error(int fd, int error) { [[maybe_unused]] const ssize_t n = write(fd, &error, sizeof error); }

[[noreturn]] void fail_exec(int report) {
  write_error(report, errno);
  _exit(127);
}

// A descriptor among the standard ones that would be overwritten before it is used moves up.
int above_standard_files(int fd) { return fd >= 0 && fd <= STDERR_FILENO ? fcntl(fd, F_DUPFD_CLOEXEC, 3) : fd; }

// Puts the planned files in place as standard input, output and error.
void set_standard_files(std::array<int, 3> sources, int report) {
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    int& source = sources[static_cast<std::size_t>(target)];
    if (source == kNullSource) {
      // A /dev/null that does not open leaves the file as it was.
      source = open("/dev/null", (target == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
      if (source < 0) source = kOwnSource;
    }
    if (source != target) source = above_standard_files(source);
  }
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    const int source = sources[static_cast<std::size_t>(target)];
    if (source == target) {
      fcntl(target, F_SETFD, 0);
    } else if (source >= 0 && dup2(source, target) < 0) {
      fail_exec(report);
    }
  }
}

// Every descriptor from 3 up closes as the program starts; the report pipe with them.
void close_others_at_exec(int highest) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (int fd = 3; fd <= highest; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void become_program(ExecPlan plan) {
  if (plan.own_process_group) setpgid(0, 0);
  set_child_signals(plan.default_signals);
  plan.report = above_standard_files(plan.report);
  set_standard_files(plan.sources, plan.report);
  close_others_at_exec(plan.highest_fd);
  if (plan.handed_fd > STDERR_FILENO) fcntl(plan.handed_fd, F_SETFD, 0);
  execve(plan.path, plan.argv, plan.envp);
  fail_exec(plan.report);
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

int exit_code(int status) { return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status); }

void reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

// The two ends of a pipe, both closed on exec: the child's end is put in place by dup2.
struct PipeEnds {
  UniqueFd read_end;
  UniqueFd write_end;
};

bool make_pipe(PipeEnds& ends) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  ends.read_end.reset(fds[0]);
  ends.write_end.reset(fds[1]);
  return true;
}

// The pipes of the standard files that ask for one; the child's ends go into the plan.
struct StandardPipes {
  std::array<PipeEnds, 3> pipes;

  bool plan(const std::array<ChildFile, 3>& files, std::array<int, 3>& sources) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      switch (files[i].kind) {
        case ChildFile::Kind::own: sources[i] = kOwnSource; break;
        case ChildFile::Kind::null: sources[i] = kNullSource; break;
        case ChildFile::Kind::fd: sources[i] = files[i].fd; break;
        case ChildFile::Kind::pipe:
          if (!make_pipe(pipes[i])) return false;
          sources[i] = i == STDIN_FILENO ? pipes[i].read_end.get() : pipes[i].write_end.get();
          break;
      }
    }
    return true;
  }

  // After the fork: the child's ends close here; this process keeps the others.
  void hand_over(Child& child) {
    pipes[STDIN_FILENO].read_end.reset();
    child.input() = std::move(pipes[STDIN_FILENO].write_end);
    pipes[STDOUT_FILENO].write_end.reset();
    child.output() = std::move(pipes[STDOUT_FILENO].read_end);
    pipes[STDERR_FILENO] = {};
  }
};

}  // namespace

std::string Child::read_output() {
  std::string text;
  char buf[4096];
  ssize_t n;
  while (output_.valid() && (n = read(output_.get(), buf, sizeof buf)) != 0) {
    if (n > 0) text.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  return text;
}

std::optional<int> Child::wait(const std::function<bool()>& give_up) {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR || (give_up && give_up())) return std::nullopt;
  }
  return exit_code(status);
}

std::optional<int> Child::ended() {
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) return exit_code(status);
  // A child that cannot be waited for counts as one that failed.
  if (done < 0 && errno != EINTR) return -1;
  return std::nullopt;
}

void Child::end_group() {
  if (kill(-pid_, SIGKILL) != 0) kill(pid_, SIGKILL);
  reap(pid_);
}

Child start_child(const ChildRequest& request) {
  if (request.argv.empty()) return {-1, EINVAL};
  const Environment environment = request.environment ? *request.environment : Environment::of_process();
  const auto path = find_program(request.argv[0], environment.get("PATH").value_or(std::string(kDefaultSearchPath)));
  if (!path) return {-1, ENOENT};
  const std::vector<char*> args = pointers_to(request.argv);
  const std::vector<char*> envp = pointers_to(environment.entries());
  ExecPlan plan{path->c_str(), args.data(), envp.data()};
  plan.handed_fd = request.handed_fd;
  plan.highest_fd = highest_descriptor();
  plan.own_process_group = request.own_process_group;
  plan.default_signals = request.default_signals;
  StandardPipes pipes;
  PipeEnds report;
  if (!pipes.plan({request.input, request.output, request.error}, plan.sources) || !make_pipe(report))
    return {-1, errno};
  plan.report = report.write_end.get();

  const pid_t pid = split_process();
  if (pid < 0) return {-1, errno};
  if (pid == 0) become_program(plan);
  // Also here, so that the group exists whichever of the two runs first.
  if (request.own_process_group) setpgid(pid, pid);
  report.write_end.reset();
  Child child(pid, 0);
  pipes.hand_over(child);
  if (const int error = exec_error(report.read_end.get()); error != 0) {
    reap(pid);
    return {-1, error};
  }
  return child;
}

Child start_helper(const std::function<void()>& body) {
  const pid_t pid = split_process();
  if (pid == 0) {
    body();
    _exit(0);
  }
  return {pid, pid < 0 ? errno : 0};
}

std::optional<int> run_for_output(const std::vector<std::string>& argv, std::string* output,
                                  const std::function<bool()>& give_up) {
  ChildRequest request;
  request.argv = argv;
  request.input = ChildFile::null();
  request.output = output != nullptr ? ChildFile::pipe() : ChildFile::null();
  request.error = ChildFile::null();
  Child child = start_child(request);
  if (!child.started()) return std::nullopt;
  if (output != nullptr) *output = child.read_output();
  return child.wait(give_up);
}

}  // namespace platform
