// The spooler pipe with a spooler that hangs: one that never reads and one that never ends
// after the text. Each is given up after the patience, with the commands it started, and the
// job fails; a short patience stands in for the program's own.

#include "platform/processes/spooler_pipe.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/processes/process.hpp"
#include "tests/support/run_program.hpp"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kPatience{300};
// Far below the spooler's own sleep: a pipe that waited for it would fail this bound.
constexpr auto kWithin = std::chrono::seconds(5);

// Gone or a zombie that nobody has collected yet.
bool gone(int pid) {
  const char state = platform::process_state(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

TEST(SpoolerPipe, ASpoolerThatHangsIsGivenUpWithWhatItStarted) {
  struct Case {
    const char* what;
    const char* script;  // starts a sleep in the background and notes its id
  };
  const Case cases[] = {
      {"never reading", "sleep 60 & echo $! >\"$0\"; wait"},
      {"never ending after the text", "cat >/dev/null; sleep 60 & echo $! >\"$0\"; wait"},
  };
  // More than a pipe holds, so that the spooler that never reads stops the writing.
  const std::string text(1 << 20, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir dir;
    const std::filesystem::path noted = dir / "sleep-pid";
    const auto started = Clock::now();
    {
      platform::SpoolerPipe pipe("sh", {"-c", c.script, noted.string()}, kPatience);
      ASSERT_TRUE(pipe.started());
      pipe.write(text);
      EXPECT_FALSE(pipe.finish());
    }
    EXPECT_LT(Clock::now() - started, kWithin);
    const auto sleeper = platform::parse_pid(testsupport::read_file(noted));
    ASSERT_TRUE(sleeper.has_value());
    const auto deadline = Clock::now() + kWithin;
    while (!gone(*sleeper) && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(gone(*sleeper));
  }
}

}  // namespace
