#pragma once
// The one way this system starts another process: a program with the standard files, the
// environment and the signals it is given (and its output captured when asked), or a helper
// that runs a function of this program's own and ends. Every start, wait and end of a child
// goes through here, so that what a child inherits is decided in one place.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/unique_fd.hpp"
#include "platform/processes/process_runner.hpp"

namespace platform {

// Where one of a child's standard files leads: to this process's own, to /dev/null, to a pipe
// whose other end this process keeps, or to a descriptor of this process.
struct ChildFile {
  enum class Kind { own, null, pipe, fd };
  Kind kind = Kind::own;
  int fd = -1;

  static ChildFile own() { return {}; }
  static ChildFile null() { return {Kind::null, -1}; }
  static ChildFile pipe() { return {Kind::pipe, -1}; }
  static ChildFile of(int fd) { return {Kind::fd, fd}; }
};

// A program to start. Every open file of this process from 3 up is closed in it but the one
// handed to it.
struct ChildRequest {
  // argv[0] is looked up in the environment's PATH when it has no slash.
  std::vector<std::string> argv;
  // nullptr: this process's own environment.
  const Environment* environment = nullptr;
  ChildFile input;
  ChildFile output;
  ChildFile error;
  // Stays open in the program under its number (-1: none).
  int handed_fd = -1;
  // A process group of its own, so that ending it ends what it started too.
  bool own_process_group = false;
  // Every signal at its default in the program; otherwise only SIGPIPE is, and a signal that
  // this process ignores stays ignored. No signal is blocked in either case.
  bool default_signals = false;
};

// A started child, waited for by whoever holds it (dropping it neither ends nor reaps it).
class Child {
 public:
  Child() = default;
  Child(pid_t pid, int error) : pid_(pid), error_(error) {}

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The system's error number when the child did not start (no program, no process, ...).
  int error() const { return error_; }

  // The ends of the pipes this process keeps: what the child reads, and what it writes.
  UniqueFd& input() { return input_; }
  const UniqueFd& input() const { return input_; }
  UniqueFd& output() { return output_; }
  // Everything the child writes to its output pipe, until it closes it.
  std::string read_output();

  // Waits until the child has ended: its exit code, or 128 + the signal that ended it; nullopt
  // when the wait failed, or was interrupted by a signal and give_up then says so (the child
  // is then left running, and unreaped).
  std::optional<int> wait(const std::function<bool()>& give_up = {});
  // The same without waiting: nullopt while the child runs.
  std::optional<int> ended();
  // Kills the child and its process group, and reaps it.
  void end_group();

 private:
  pid_t pid_ = -1;
  int error_ = 0;
  UniqueFd input_;
  UniqueFd output_;
};

// Starts the program. When it cannot start, the child is already reaped and error() tells why.
Child start_child(const ChildRequest& request);

// Starts a process that runs body in a copy of this one and ends with exit code 0 when body
// returns. For helpers only, which must not come back into the caller's code.
Child start_helper(const std::function<void()>& body);

// Runs the program with no input, waits until it has ended, and keeps what it writes in
// *output when output is given (else it goes to /dev/null, as its errors always do): its exit
// code as Child::wait gives it.
std::optional<int> run_for_output(const std::vector<std::string>& argv, std::string* output,
                                  const std::function<bool()>& give_up = {});

}  // namespace platform
