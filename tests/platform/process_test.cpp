// What the kernel tells about a process, read for a child that waits and for one that is gone.

#include "platform/processes/process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/files/unique_fd.hpp"
#include "tests/support/run_program.hpp"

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

// A child in a session of its own on a new pseudo terminal, or on none.
class SessionChild {
 public:
  explicit SessionChild(const std::string& terminal) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const bool made = setsid() > 0 && (terminal.empty() || ::open(terminal.c_str(), O_RDWR) >= 0);
      [[maybe_unused]] const ssize_t n = write(ready[1], made ? "1" : "0", 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char made = '0';
    ok_ = read(ready[0], &made, 1) == 1 && made == '1';
    close(ready[0]);
  }
  ~SessionChild() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SessionChild(const SessionChild&) = delete;
  SessionChild& operator=(const SessionChild&) = delete;

  int pid() const { return pid_; }
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

TEST(Process, TheControllingTerminalOfAProcessAndWhetherItIsInItsForeground) {
  const platform::UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_TRUE(master.valid());
  ASSERT_EQ(grantpt(master.get()), 0);
  ASSERT_EQ(unlockpt(master.get()), 0);
  const std::string pts = ptsname(master.get());

  const SessionChild on_terminal(pts);
  ASSERT_TRUE(on_terminal.ok());
  const auto terminal = platform::process_terminal(on_terminal.pid());
  ASSERT_TRUE(terminal);
  EXPECT_EQ(terminal->device, platform::terminal_device(pts));
  EXPECT_TRUE(terminal->in_foreground);

  const SessionChild on_none("");
  ASSERT_TRUE(on_none.ok());
  EXPECT_EQ(platform::process_terminal(on_none.pid()), std::nullopt);
  EXPECT_EQ(platform::terminal_device(KMX_SOURCE_DIR), std::nullopt);
}

platform::UniqueFd unix_socket_at(const std::string& path, bool listening) {
  platform::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  if (listening && listen(fd.get(), 1) != 0) return {};
  return fd;
}

TEST(Process, TheUnixSocketsAProcessListensOn) {
  // A socket's path has room for about a hundred bytes: the sockets stand in a short place.
  const testsupport::ScratchDir dir(testsupport::short_temp_directory());
  const std::string server = (dir / "a server").string();
  const std::string bound = (dir / "bound").string();
  const auto listening = unix_socket_at(server, true);
  const auto not_listening = unix_socket_at(bound, false);
  ASSERT_TRUE(listening.valid() && not_listening.valid());
  const auto paths = platform::listening_socket_paths(getpid());
  EXPECT_EQ(std::count(paths.begin(), paths.end(), server), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), bound), 0);
  EXPECT_TRUE(platform::listening_socket_paths(999999999).empty());
}

}  // namespace
