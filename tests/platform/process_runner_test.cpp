#include "platform/processes/process_runner.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/files/private_file.hpp"
#include "platform/files/unique_fd.hpp"
#include "tests/support/run_program.hpp"

namespace {

using platform::Environment;
using platform::ForkExecRunner;
using platform::UniqueFd;

// A runner whose programs write to a file in a scratch directory instead of a terminal.
class ForkExecTest : public ::testing::Test {
 protected:
  // The order of these members matters: the console file is created inside the directory, and the
  // runner is given the bare descriptor that console owns. Destruction runs the other way round,
  // so the directory outlives both.
  testsupport::ScratchDir dir;
  UniqueFd console{::open((dir / "console").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
  ForkExecRunner runner{Environment({"PATH=/usr/bin:/bin"}), console.get()};

  platform::RunOutcome sh(const std::string& script) { return runner.run({"sh", "-c", script}, runner.environment()); }
  std::string output() const { return testsupport::read_file(dir / "console"); }
};

TEST_F(ForkExecTest, OutputGoesToTheConsoleAndTheExitCodeComesBack) {
  const auto outcome = sh("echo hallo; exit 3");
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(output(), "hallo\n");
}

TEST_F(ForkExecTest, ArgumentsArriveUnchangedTrailingBlanksIncluded) {
  // No operand follows the script, so the shell's $0 is the argv[0] it was started with, here sh.
  sh("printf '[%s]' \"$0\"; printf '<%s>' 'a  '");
  EXPECT_EQ(output(), "[sh]<a  >");
}

TEST_F(ForkExecTest, TheProgramGetsExactlyTheEnvironmentGiven) {
  Environment environment({"PATH=/usr/bin:/bin", "KMX_ONE=1"});
  ASSERT_TRUE(environment.set("KMX_TWO", "zwei\nZeilen"));
  runner.run({"env"}, environment);
  // Entries come out in the order they were given, with the added one last; the line break inside
  // the value arrives as it is.
  EXPECT_EQ(output(), "PATH=/usr/bin:/bin\nKMX_ONE=1\nKMX_TWO=zwei\nZeilen\n");
}

TEST_F(ForkExecTest, NoOpenFileIsInherited) {
  // Without close-on-exec this descriptor would survive the exec, so the runner itself has to keep
  // it from the program.
  const UniqueFd inheritable(::open((dir / "console").c_str(), O_RDONLY));  // no close-on-exec
  ASSERT_TRUE(inheritable.valid());
  sh("exec 2>&1; ls /proc/$$/fd");  // the shell's descriptors, as ls finds them
  EXPECT_EQ(output(), "0\n1\n2\n");
}

TEST_F(ForkExecTest, AProgramThatCannotStartIsToldApartFromAFailingOne) {
  const auto missing = runner.run({"kmx-no-such-program"}, runner.environment());
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.error, ENOENT);

  testsupport::write_file(dir / "not-executable", "#!/bin/sh\n");
  ::chmod((dir / "not-executable").c_str(), 0644);
  // The path has a slash, so no search takes place. The file exists but has no execute bit, which
  // gives EACCES rather than ENOENT.
  const auto refused = runner.run({(dir / "not-executable").string()}, runner.environment());
  EXPECT_FALSE(refused.started);
  EXPECT_EQ(refused.error, EACCES);

  // Shells use 127 for a command not found, so the status alone could not tell this exit from a
  // failed start; the started flag does.
  const auto failing = sh("exit 127");
  EXPECT_TRUE(failing.started);
  EXPECT_EQ(failing.status, 127);
}

TEST_F(ForkExecTest, OnlyTheFileHandedToTheProgramStaysOpen) {
  const auto handed = platform::MemoryFile::create("im Speicher\n");
  ASSERT_TRUE(handed.has_value());
  const UniqueFd other(::open("/dev/null", O_RDONLY));  // open across exec unless the runner closes it
  ASSERT_TRUE(other.valid());
  runner.run_with_file({"sh", "-c", "cat \"$0\"; cat \"$0\"; [ -e /dev/fd/$1 ] || echo closed", handed->path(),
                        std::to_string(other.get())},
                       runner.environment(), handed->fd());
  EXPECT_EQ(output(), "im Speicher\nim Speicher\nclosed\n");
}

TEST_F(ForkExecTest, CtrlCEndsTheProgramNotTheCaller) {
  // The caller's SIGINT is left at its default: were it not ignored meanwhile, this test would die.
  (void)std::signal(SIGINT, SIG_DFL);
  // The first kill hits the test process, which is the shell's parent, and the second the shell
  // itself. The echo is never reached, and death by a signal is reported as 128 plus its number.
  const auto outcome = sh("kill -INT $PPID; kill -INT $$; echo still there");
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.status, 128 + SIGINT);
  EXPECT_EQ(output(), "");
  struct sigaction after {};
  // With a null new action this call only reads the disposition, which shows that the runner put
  // the caller's own back.
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST_F(ForkExecTest, IgnoredSignalsAreAtTheirDefaultInTheProgram) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  // An ignored signal stays ignored across exec, unlike a caught one, so the runner must reset
  // SIGPIPE in the child. grep reads its own mask, inherited through the shell.
  sh("grep -E '^SigIgn' /proc/self/status");
  (void)std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(output(), "SigIgn:\t0000000000000000\n");
}

TEST(EnvironmentTest, SetReplacesInPlaceAndKeepsWithinItsRoom) {
  // Each entry costs its length plus one. After A=xx the total is 5 + 4 = 9; C=33 would make 14
  // and is refused, while C=3 makes exactly 13 and fits.
  Environment environment({"A=1", "B=2"}, 13);  // "A=1" and "B=2" take 4 bytes each
  EXPECT_TRUE(environment.set("A", "xx"));
  EXPECT_EQ(environment.entries(), (std::vector<std::string>{"A=xx", "B=2"}));
  EXPECT_FALSE(environment.set("C", "33"));
  EXPECT_TRUE(environment.set("C", "3"));
  EXPECT_EQ(environment.get("C"), "3");
  // A name with an equals sign is refused, since the entry would read back as A with the value
  // B=1.
  EXPECT_FALSE(environment.set("A=B", "1"));
  environment.unset("B");
  EXPECT_EQ(environment.get("B"), std::nullopt);
  EXPECT_EQ(environment.get("A"), "xx");
}

TEST(FindProgramTest, SearchesThePathOnlyForNamesWithoutASlash) {
  EXPECT_EQ(platform::find_program("sh", "/kmx-nowhere:/bin"), "/bin/sh");
  EXPECT_EQ(platform::find_program("./x", ""), "./x");
  EXPECT_EQ(platform::find_program("sh", "/kmx-nowhere"), std::nullopt);
  EXPECT_EQ(platform::find_program("", "/bin"), std::nullopt);
  // The entry /tmp exists and can be searched, so a check of the execute permission alone would
  // wrongly accept it.
  EXPECT_EQ(platform::find_program("tmp", "/"), std::nullopt);  // a directory is no program
}

}  // namespace
