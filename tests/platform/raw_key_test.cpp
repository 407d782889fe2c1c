// One key without echo: standard input that cannot be read at all ends the read like the end
// of the input, instead of trying again for ever; a terminal gets its echo back even when a
// signal ends the program during the wait.

#include "platform/terminal/raw_key.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

TEST(ReadKeyWithoutEcho, ClosedStandardInputGivesNoKey) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(STDIN_FILENO);
    ::alarm(5);  // a read that keeps failing would spin until this ends the child
    _exit(platform::read_key_without_echo() ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the read did not end";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ReadKeyWithoutEcho, InterruptedWaitGivesTheTerminalItsEchoBack) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(terminal, STDIN_FILENO);
    ::alarm(5);
    platform::read_key_without_echo();
    _exit(0);
  }
  termios modes{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (::tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ECHO) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(modes.c_lflag & ECHO) << "the read did not switch the echo off";
  ::kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  ASSERT_EQ(::tcgetattr(terminal, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  ::close(terminal);
  ::close(master);
}

}  // namespace
