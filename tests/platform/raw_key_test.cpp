// One key without echo: standard input that cannot be read at all ends the read like the end
// of the input, instead of trying again for ever.

#include "platform/raw_key.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
