/*
 * Runs a program as a child process and feeds its standard input through one pipe, while a second
 * pipe reports whether the exec worked. The constructor ignores SIGPIPE before it starts the
 * child; writes follow, and finishing closes the input, which the child sees as end of file, then
 * collects its exit status. The process id doubles as the started state, so it goes back to -1
 * once the child has been waited for.
 */
#include "platform/spooler_pipe.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_file.hpp"

namespace platform {
namespace {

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
// through the report pipe, which the exec closes when it succeeds.
[[noreturn]] void run_child(int input, int report, const char* program, char* const* argv) {
  // An ignored signal stays ignored across exec, so the default action is put back for the
  // spooler.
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

}  // namespace

SpoolerPipe::SpoolerPipe(const std::string& program, const std::vector<std::string>& args) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  restore_pipe_action_ = ::sigaction(SIGPIPE, &ignore, &saved_pipe_action_) == 0;
  start(program, args);
}

SpoolerPipe::~SpoolerPipe() {
  if (started()) {
    // Closed before the wait: a spooler that reads to end of file would otherwise never exit.
    input_.reset();
    wait_for_exit();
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
  data.read_end.reset();
  // While this process held a write end, the read below would never see end of file.
  report.write_end.reset();
  int error = 0;
  ssize_t n = 0;
  // Zero bytes mean that the exec closed the pipe and succeeded; an errno value means that it
  // failed.
  do {
    n = ::read(report.read_end.get(), &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    // The exec failed: the child ends at once.
    wait_for_exit();
    pid_ = -1;
    // Set after the wait, which can change errno itself.
    errno = error;
    return;
  }
  input_ = std::move(data.write_end);
}

bool SpoolerPipe::write(std::string_view bytes) {
  if (failed_ || !started()) return false;
  if (!write_all(input_.get(), bytes.data(), bytes.size())) failed_ = true;
  return !failed_;
}

bool SpoolerPipe::wait_for_exit() {
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  // A spooler killed by a signal counts as failed, like one with a nonzero status.
  return done == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SpoolerPipe::finish() {
  if (!started()) return false;
  const bool closed = input_.close();
  // Waits even after a failed write or close, so that the child is always reaped.
  const bool exited = wait_for_exit();
  pid_ = -1;
  return !failed_ && closed && exited;
}

}  // namespace platform
