#pragma once
// A print spooler fed through a pipe: the program is started directly (no shell), the text goes
// to its standard input, its standard output and error go to /dev/null so that nothing it says
// reaches the screen, and its exit status tells whether it took the job.
//
// While a SpoolerPipe lives SIGPIPE is ignored, so a spooler that ends early makes the writes
// fail (EPIPE) instead of ending the program.

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.hpp"

namespace platform {

class SpoolerPipe {
 public:
  // Starts program (looked up on PATH) with its arguments; started() is false when it cannot be
  // run at all (not found, not executable, no pipe or process).
  SpoolerPipe(const std::string& program, const std::vector<std::string>& args);
  ~SpoolerPipe();
  SpoolerPipe(const SpoolerPipe&) = delete;
  SpoolerPipe& operator=(const SpoolerPipe&) = delete;

  bool started() const { return pid_ > 0; }

  // Writes all bytes to the spooler's standard input; false once any write failed.
  bool write(std::string_view bytes);

  // Closes the input and waits for the spooler: true when every write succeeded and it ended
  // with exit status 0.
  bool finish();

 private:
  void start(const std::string& program, const std::vector<std::string>& args);
  bool wait_for_exit();

  struct sigaction saved_pipe_action_ {};
  bool restore_pipe_action_ = false;
  pid_t pid_ = -1;
  UniqueFd input_;
  bool failed_ = false;
};

}  // namespace platform
