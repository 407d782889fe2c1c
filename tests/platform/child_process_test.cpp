#include "platform/processes/child_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/files/unique_fd.hpp"
#include "platform/processes/process.hpp"

namespace {

using platform::ChildFile;
using platform::ChildRequest;
using platform::UniqueFd;

TEST(ChildProcess, OutputIsCapturedAndTheExitCodeComesBack) {
  std::string output;
  EXPECT_EQ(platform::run_for_output({"sh", "-c", "printf 'eins\\nzwei'; echo fehler >&2; exit 4"}, &output), 4);
  EXPECT_EQ(output, "eins\nzwei");
  EXPECT_EQ(platform::run_for_output({"sh", "-c", "kill -TERM $$"}, nullptr), 128 + SIGTERM);
  EXPECT_EQ(platform::run_for_output({"kmx-no-such-program"}, &output), std::nullopt);
}

TEST(ChildProcess, AStandardFileOfThisProcessCanBecomeAnotherOneOfTheChild) {
  // This process's standard input is the pipe here, and the child's input /dev/null: the pipe
  // must not be covered by /dev/null before it becomes the child's output.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  const UniqueFd saved_input(::dup(STDIN_FILENO));
  ::dup2(write_end.get(), STDIN_FILENO);
  ChildRequest request;
  request.argv = {"sh", "-c", "cat; echo hallo"};
  request.input = ChildFile::null();
  request.output = ChildFile::of(STDIN_FILENO);
  platform::Child child = platform::start_child(request);
  ::dup2(saved_input.get(), STDIN_FILENO);
  write_end.reset();
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.wait(), 0);
  char text[16] = {};
  EXPECT_EQ(::read(read_end.get(), text, sizeof text - 1), 6);
  EXPECT_STREQ(text, "hallo\n");
}

TEST(ChildProcess, IgnoredSignalsStayIgnoredUnlessAllAreAskedForAtTheirDefault) {
  // SIGHUP is bit 0 of the mask, SIGPIPE bit 12.
  struct Case {
    bool default_signals;
    const char* ignored;
  };
  const Case cases[] = {{false, "SigIgn:\t0000000000000001\n"}, {true, "SigIgn:\t0000000000000000\n"}};
  (void)std::signal(SIGHUP, SIG_IGN);
  (void)std::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    ChildRequest request;
    request.argv = {"grep", "-E", "^SigIgn", "/proc/self/status"};
    request.output = ChildFile::pipe();
    request.default_signals = c.default_signals;
    platform::Child child = platform::start_child(request);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.read_output(), c.ignored) << c.default_signals;
    EXPECT_EQ(child.wait(), 0);
  }
  (void)std::signal(SIGHUP, SIG_DFL);
  (void)std::signal(SIGPIPE, SIG_DFL);
}

TEST(ChildProcess, AProgramThatCannotStartIsReapedAndSaysWhy) {
  ChildRequest request;
  request.argv = {"/proc/self/status"};  // no program
  const platform::Child child = platform::start_child(request);
  EXPECT_FALSE(child.started());
  EXPECT_EQ(child.error(), EACCES);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child left behind
  EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, AHelperRunsInAProcessOfItsOwnAndEndsWhenItsWorkIsDone) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  const int caller = static_cast<int>(::getpid());
  platform::Child helper = platform::start_helper([&] {
    const char mark = ::getpid() != caller ? 'x' : '-';
    (void)!::write(write_end.get(), &mark, 1);
  });
  ASSERT_TRUE(helper.started());
  write_end.reset();
  char mark = 0;
  EXPECT_EQ(::read(read_end.get(), &mark, 1), 1);
  EXPECT_EQ(mark, 'x');
  EXPECT_EQ(helper.wait(), 0);
}

TEST(ChildProcess, EndingAGroupEndsWhatTheChildStarted) {
  ChildRequest request;
  request.argv = {"sh", "-c", "sleep 300 & echo $!; wait"};
  request.output = ChildFile::pipe();
  request.own_process_group = true;
  platform::Child child = platform::start_child(request);
  ASSERT_TRUE(child.started());
  char line[32] = {};
  ASSERT_GT(::read(child.output().get(), line, sizeof line - 1), 0);
  const int sleeper = std::stoi(line);
  EXPECT_EQ(child.ended(), std::nullopt);
  child.end_group();
  // The sleeper is the shell's child, not this process's: gone, or a zombie nobody reaped yet.
  const auto gone = [sleeper] {
    const char state = platform::process_state(sleeper);
    return state == 0 || state == 'Z';
  };
  for (int tries = 0; tries < 1000 && !gone(); ++tries) ::usleep(10'000);
  EXPECT_TRUE(gone());
}

}  // namespace
