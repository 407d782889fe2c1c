#include "platform/spooler_pipe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often the end of a spooler is looked for while it is waited for.
constexpr auto kExitPoll = std::chrono::milliseconds(10);

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

bool make_pipe(Pipe& p) {
  int fds[2];
  // Close-on-exec keeps these descriptors out of the spooler; only the duplicate made on its
  // standard input survives the exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  p.read_end.reset(fds[0]);
  p.write_end.reset(fds[1]);
  return true;
}

// In the child between fork and exec: only async-signal-safe calls. The exec's errno goes back
// through the report pipe, which the exec closes when it succeeds. A process group of its own,
// so that ending a spooler that hangs ends what it started too (a script's commands).
[[noreturn]] void run_child(int input, int report, const char* program, char* const* argv) {
  ::setpgid(0, 0);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, nullptr);
  ::dup2(input, STDIN_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  ::execvp(program, argv);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

std::chrono::milliseconds time_left(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
}

void end_group_and_reap(pid_t pid) {
  if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

}  // namespace

SpoolerPipe::SpoolerPipe(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds patience)
    : patience_(patience) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  restore_pipe_action_ = ::sigaction(SIGPIPE, &ignore, &saved_pipe_action_) == 0;
  start(program, args);
}

SpoolerPipe::~SpoolerPipe() {
  if (started()) {
    input_.reset();
    end_spooler();
  }
  if (restore_pipe_action_) ::sigaction(SIGPIPE, &saved_pipe_action_, nullptr);
}

void SpoolerPipe::start(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Pipe data;
  Pipe report;
  if (!make_pipe(data) || !make_pipe(report)) return;
  const pid_t pid = ::fork();
  if (pid < 0) return;
  if (pid == 0) run_child(data.read_end.get(), report.write_end.get(), program.c_str(), argv.data());
  pid_ = pid;
  // Also here, so that the group exists whichever of the two runs first.
  ::setpgid(pid, pid);
  data.read_end.reset();
  report.write_end.reset();
  int error = 0;
  ssize_t n = 0;
  do {
    n = ::read(report.read_end.get(), &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    // The exec failed: the child ends at once.
    wait_for_exit(Clock::now() + patience_);
    pid_ = -1;
    errno = error;
    return;
  }
  // Without blocking, so that a spooler that stops reading is noticed while the text waits.
  const int flags = ::fcntl(data.write_end.get(), F_GETFL);
  if (flags < 0 || ::fcntl(data.write_end.get(), F_SETFL, flags | O_NONBLOCK) != 0) failed_ = true;
  input_ = std::move(data.write_end);
}

bool SpoolerPipe::write(std::string_view bytes) {
  if (failed_ || !started()) return false;
  Clock::time_point deadline = Clock::now() + patience_;
  while (!bytes.empty()) {
    const ssize_t n = ::write(input_.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + patience_;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (wait_until_writable(deadline)) continue;
      stalled_ = true;
    }
    failed_ = true;
    return false;
  }
  return true;
}

bool SpoolerPipe::wait_until_writable(Clock::time_point deadline) const {
  for (;;) {
    const std::chrono::milliseconds left = time_left(deadline);
    if (left.count() <= 0) return false;
    pollfd wanted{input_.get(), POLLOUT, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()) + 1);
    if (ready > 0) return true;  // room, or an error that the next write reports
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool SpoolerPipe::wait_for_exit(Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (time_left(deadline).count() <= 0) break;
    std::this_thread::sleep_for(kExitPoll);
  }
  end_group_and_reap(pid_);
  return false;
}

bool SpoolerPipe::end_spooler() {
  // A spooler that stopped taking its input has had its patience already.
  const Clock::time_point deadline = stalled_ ? Clock::now() : Clock::now() + patience_;
  return wait_for_exit(deadline);
}

bool SpoolerPipe::finish() {
  if (!started()) return false;
  const bool closed = input_.close();
  const bool exited = end_spooler();
  pid_ = -1;
  return !failed_ && closed && exited;
}

}  // namespace platform
