#pragma once
// A print spooler fed through a pipe: the program is started directly (no shell), the text goes
// to its standard input, its standard output and error go to /dev/null so that nothing it says
// reaches the screen, and its exit status tells whether it took the job.
//
// While a SpoolerPipe lives SIGPIPE is ignored, so a spooler that ends early makes the writes
// fail (EPIPE) instead of ending the program.
//
// A spooler that stops reading, or does not end once it has the whole text, is waited for as
// long as for a locked file and then ended, with all it started: the job counts as failed.

#include <signal.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes/child_process.hpp"

namespace platform {

// How long a spooler may keep its input waiting, and take to end after the last byte.
inline constexpr std::chrono::milliseconds kSpoolerPatience{10'000};

class SpoolerPipe {
 public:
  // Starts program (looked up on PATH) with its arguments; started() is false when it cannot be
  // run at all (not found, not executable, no pipe or process).
  SpoolerPipe(const std::string& program, const std::vector<std::string>& args,
              std::chrono::milliseconds patience = kSpoolerPatience);
  ~SpoolerPipe();
  SpoolerPipe(const SpoolerPipe&) = delete;
  SpoolerPipe& operator=(const SpoolerPipe&) = delete;

  bool started() const { return child_.started(); }

  // Writes all bytes to the spooler's standard input; false once any write failed or the
  // spooler took nothing for the whole patience.
  bool write(std::string_view bytes);

  // Closes the input and waits for the spooler: true when every write succeeded and it ended
  // with exit status 0 within the patience.
  bool finish();

 private:
  void start(const std::string& program, const std::vector<std::string>& args);
  bool wait_until_writable(std::chrono::steady_clock::time_point deadline) const;
  bool wait_for_exit(std::chrono::steady_clock::time_point deadline);
  bool end_spooler();

  std::chrono::milliseconds patience_;
  struct sigaction saved_pipe_action_ {};
  bool restore_pipe_action_ = false;
  Child child_;
  bool failed_ = false;
  bool stalled_ = false;  // given up on: ended without waiting any longer
};

}  // namespace platform
