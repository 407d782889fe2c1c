#pragma once
// Starting another program on the terminal and waiting until it ends: the stand-in for running a
// command through the command interpreter. The environment that started programs get belongs to
// the runner; the process's own environment stays as it was at start.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// NAME=VALUE entries, in the order they came, with room for a limited number of bytes.
class Environment {
 public:
  // capacity: the bytes all entries may take together, a terminator each.
  explicit Environment(std::vector<std::string> entries = {}, std::size_t capacity = kNoLimit);

  // The environment this process started with; room as the kernel gives a started program.
  static Environment of_process();

  // The value of NAME; nullopt when it is not there.
  std::optional<std::string> get(std::string_view name) const;
  // Sets or replaces NAME; false, leaving everything as it was, when it would not fit.
  bool set(std::string_view name, std::string_view value);
  void unset(std::string_view name);

  const std::vector<std::string>& entries() const { return entries_; }

  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

 private:
  std::vector<std::string>::iterator find(std::string_view name);
  std::vector<std::string>::const_iterator find(std::string_view name) const;
  std::size_t size_in_bytes() const;

  std::vector<std::string> entries_;
  std::size_t capacity_;
};

// How a run ended: started (then the exit code, or 128 + the signal that ended it), or not, with
// the system's error number (the program was not found, could not be executed, ...).
struct RunOutcome {
  bool started = false;
  int status = 0;
  int error = 0;
};

class ProcessRunner {
 public:
  explicit ProcessRunner(Environment environment) : environment_(std::move(environment)) {}
  virtual ~ProcessRunner() = default;
  ProcessRunner(const ProcessRunner&) = delete;
  ProcessRunner& operator=(const ProcessRunner&) = delete;

  // The environment of the programs started; changes stay for the runner's lifetime.
  Environment& environment() { return environment_; }

  // Runs argv[0] (looked up in the environment's PATH when it has no slash) with the arguments
  // and the environment given, and waits until it has ended. Meanwhile Ctrl-C and Ctrl-\ end
  // the program started, not this one.
  RunOutcome run(const std::vector<std::string>& argv, const Environment& environment) {
    return start_and_wait(argv, environment, kNoFile);
  }
  // The same, and the program finds the open file fd under the same number, as /dev/fd/<fd>.
  RunOutcome run_with_file(const std::vector<std::string>& argv, const Environment& environment, int fd) {
    return start_and_wait(argv, environment, fd);
  }

 protected:
  static constexpr int kNoFile = -1;

 private:
  virtual RunOutcome start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                                    int handed_fd) = 0;

  Environment environment_;
};

// Fork and exec: the program gets the console as standard input, output and error (or this
// process's own three when console is -1), no other open file but one handed to it, and every
// signal at its default.
class ForkExecRunner final : public ProcessRunner {
 public:
  ForkExecRunner(Environment environment, int console) : ProcessRunner(std::move(environment)), console_(console) {}

 private:
  RunOutcome start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                            int handed_fd) override;

  int console_;
};

// For tests: keeps what would have run and its environment, starts nothing.
class RecordingRunner final : public ProcessRunner {
 public:
  struct Run {
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    int handed_fd = kNoFile;
  };

  explicit RecordingRunner(Environment environment) : ProcessRunner(std::move(environment)) {}

  std::vector<Run> runs;
  // What every run reports.
  RunOutcome outcome{true, 0, 0};
  // Called inside each run, as if while the program ran.
  std::function<void()> while_running;

 private:
  RunOutcome start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                            int handed_fd) override;
};

// Where a program name leads: a name with a slash as it stands, any other the first executable
// file of that name in the colon-separated search path (an empty element is the current
// directory); nullopt when there is none.
std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

}  // namespace platform
