// What the kernel tells about a process, read for a child that waits and for one that is gone.

#include "platform/process.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

// A child stopped by a signal, under a name with blanks and parentheses in it.
class StoppedChild {
 public:
  explicit StoppedChild(const char* name) : pid_(fork()) {
    if (pid_ == 0) {
      const bool stopped = prctl(PR_SET_NAME, name) == 0 && raise(SIGSTOP) == 0;
      _exit(stopped ? 0 : 1);
    }
    int status = 0;
    waitpid(pid_, &status, WUNTRACED);
  }
  ~StoppedChild() { end(); }
  StoppedChild(const StoppedChild&) = delete;
  StoppedChild& operator=(const StoppedChild&) = delete;

  int pid() const { return pid_; }
  void end() {
    if (pid_ <= 0 || done_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    done_ = true;
  }

 private:
  pid_t pid_;
  bool done_ = false;
};

TEST(Process, StateParentAndNameOfAChildAndOfOneThatIsGone) {
  StoppedChild child("a) (b c");
  ASSERT_GT(child.pid(), 0);
  EXPECT_EQ(platform::process_state(child.pid()), 'T');
  EXPECT_EQ(platform::parent_pid(child.pid()), getpid());
  EXPECT_EQ(platform::process_name(child.pid()), "a) (b c");

  child.end();
  EXPECT_EQ(platform::process_state(child.pid()), 0);
  EXPECT_EQ(platform::parent_pid(child.pid()), std::nullopt);
  EXPECT_EQ(platform::process_name(child.pid()), "");
}

}  // namespace
