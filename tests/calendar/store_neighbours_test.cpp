// The writers among neighbours that do not play along: a lock another program keeps, a
// $TEMP.KMX of another user, permissions wider than the data file's, a signal that ends the
// program with a copy of the data in $TEMP.KMX, and a second calendar in the same directory
// writing the other data file through the same $TEMP.KMX.

#include "calendar/data/store.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/dos_file.hpp"
#include "tests/calendar/store_support.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::RewritePlace;
using calendar::StoreStatus;
using store_test::dos;
using testsupport::read_file;
using testsupport::write_file;

// The chown below uses this id for both owner and group. The test needs an owner that is not the
// effective user, which is root there.
constexpr uid_t kNobody = 65534;
// The lock test waits this out in full four times, two calls for each of two cases, so it takes at
// least 1.2 seconds.
constexpr auto kShortPatience = std::chrono::milliseconds(300);

// Uses lstat, so a symlink standing in the name would show its own mode and not its target's. A
// missing file gives 0, which none of the expected modes equals.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Returns the raw wait status, not an exit code: callers take it apart with WIFSIGNALED, WTERMSIG
// or WEXITSTATUS.
int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Each test gets a directory of its own holding the data file and $TEMP.KMX, and place() hands the
// writer that temp path together with how long to wait for a lock. Tests that expect a lock to
// time out pass a short patience; the others keep the program's own.
class StoreNeighbours : public ::testing::Test {
 protected:
  fs::path data() const { return dir_ / "KALMERIX.TER"; }
  fs::path temp() const { return dir_ / calendar::kTempFileName; }
  RewritePlace place(std::chrono::milliseconds patience = platform::kLockPatience) const { return {temp(), patience}; }

  testsupport::ScratchDir dir_;
};

// Another program's flock: an open file of its own, as flock(1) would hold it.
class HeldLock {
 public:
  // An flock belongs to the open file, not to the process, so this second open conflicts with the
  // writer's even inside one test program. O_CREAT is needed because $TEMP.KMX may not exist yet
  // when it is to be locked, and LOCK_NB keeps the constructor from waiting.
  explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
    held_ = fd_.valid() && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0;
  }
  bool held() const { return held_; }

 private:
  // The lock lasts as long as this open file does, so a HeldLock must live through the calls it is
  // meant to hold up.
  platform::UniqueFd fd_;
  bool held_ = false;
};

TEST_F(StoreNeighbours, ALockHeldByAnotherProgramFailsTheChangeAfterThePatience) {
  struct Case {
    const char* what;
    fs::path held;
    StoreStatus expected;
  };
  // The status tells which of the two files was locked, so a caller can name the right one.
  const Case cases[] = {
      {"data file", data(), StoreStatus::locked},
      {"$TEMP.KMX", temp(), StoreStatus::temp_locked},
  };
  const std::string before = dos({"a"});
  for (const auto& c : cases) {
    write_file(data(), before);
    const HeldLock lock(c.held);
    // Without the lock in hand the insert would simply succeed and the expectations below would
    // say nothing about waiting.
    ASSERT_TRUE(lock.held()) << c.what;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(calendar::sorted_insert(data(), "b", place(kShortPatience)), c.expected) << c.what;
    // This filter drops every piece, so a rewrite that got past the lock would empty the file and
    // the comparison with the old contents would show it.
    EXPECT_EQ(calendar::rewrite_filtered(
                  data(), [](std::string_view) { return false; }, place(kShortPatience)),
              c.expected)
        << c.what;
    // Both calls have to wait out their patience, so at least 600 ms pass. There is no upper
    // bound, which keeps a slow machine from failing the test.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2 * kShortPatience) << c.what;
    EXPECT_EQ(read_file(data()), before) << c.what;
    EXPECT_FALSE(fs::exists(data().string() + ".$$$")) << c.what;
  }
}

TEST_F(StoreNeighbours, ALockLetGoWithinThePatienceIsTaken) {
  write_file(data(), dos({"a"}));
  const pid_t holder = ::fork();
  if (holder == 0) {
    // The child keeps the lock for 200 ms and the parent starts its insert after about 50 ms, so
    // the insert finds the file locked and has some 150 ms to wait, well within its 5 seconds. The
    // child leaves by _exit, which runs no destructors and so does not remove the scratch
    // directory under the parent; the kernel lets go of the lock.
    const HeldLock lock(data());
    ::usleep(200'000);
    ::_exit(lock.held() ? 0 : 1);
  }
  ::usleep(50'000);
  EXPECT_EQ(calendar::sorted_insert(data(), "b", place(std::chrono::milliseconds(5'000))), StoreStatus::ok);
  EXPECT_EQ(read_file(data()), dos({"a", "b"}));
  // Exit code 0 means that the child really had the lock; otherwise the insert above would have
  // met no obstacle.
  EXPECT_EQ(WEXITSTATUS(wait_for(holder)), 0);
}

TEST_F(StoreNeighbours, AnotherUsersTempFileIsNeitherFilledNorChanged) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  write_file(data(), dos({"a"}));
  ::chmod(data().c_str(), 0600);
  // Mode 0666 lets anyone write here, so the refusal has to come from the owner of the file and
  // not from its permissions.
  write_file(temp(), "planted");
  ::chmod(temp().c_str(), 0666);
  ASSERT_EQ(::chown(temp().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(calendar::sorted_insert(data(), "b", place()), StoreStatus::temp_failed);
  EXPECT_EQ(read_file(temp()), "planted");
  EXPECT_EQ(mode_of(temp()), 0666u);
  EXPECT_EQ(read_file(data()), dos({"a"}));
}

TEST_F(StoreNeighbours, TheTempFileIsNeverWiderThanTheDataFileOr0600) {
  struct Case {
    mode_t data_mode;
    bool temp_there_as_0666;
    mode_t expected;
  };
  // Each expected mode is the data file's mode masked with 0600: 0640 gives 0600, and 0444 gives
  // 0400. The rows with true start from a wider file that is already there, whose mode has to be
  // narrowed.
  const Case cases[] = {
      {0644, false, 0600}, {0666, false, 0600}, {0600, false, 0600},
      {0640, true, 0600},  {0400, false, 0400}, {0444, true, 0400},
  };
  const bool root = ::geteuid() == 0;
  for (const auto& c : cases) {
    if (!root && !(c.data_mode & 0200)) continue;  // a data file its owner may not write is never rewritten
    // The file stays after a rewrite, so without this the next case would start with the one left
    // by the last.
    fs::remove(temp());
    write_file(data(), dos({"a"}));
    ::chmod(data().c_str(), c.data_mode);
    if (c.temp_there_as_0666) {
      write_file(temp(), "stale");
      ::chmod(temp().c_str(), 0666);
    }
    EXPECT_EQ(calendar::sorted_insert(data(), "b", place()), StoreStatus::ok) << std::oct << c.data_mode;
    EXPECT_EQ(mode_of(temp()), c.expected) << std::oct << c.data_mode;
  }
}

TEST_F(StoreNeighbours, ASignalEndingTheProgramRemovesTheTempFileItMade) {
  struct Case {
    int signal;
    const char* then;  // what stands in the name when the signal comes
  };
  const Case cases[] = {
      {SIGTERM, "ours"}, {SIGINT, "ours"}, {SIGQUIT, "ours"}, {SIGTERM, "another file"}, {SIGTERM, "symlink"},
  };
  for (const auto& c : cases) {
    fs::remove(temp());
    fs::remove(dir_ / "other");
    write_file(data(), dos({"a"}));
    // The insert runs in the child, so the signal ends that process and not the test program. Exit
    // code 1 means the insert failed, 2 that the signal did not end the child.
    const pid_t child = ::fork();
    if (child == 0) {
      if (calendar::sorted_insert(data(), "b", place()) != StoreStatus::ok) ::_exit(1);
      if (std::string(c.then) == "another file") {
        write_file(dir_ / "new", "not the one made");  // made before the old one goes: another inode
        fs::rename(dir_ / "new", temp());
      } else if (std::string(c.then) == "symlink") {
        fs::rename(temp(), dir_ / "other");
        fs::create_symlink("other", temp());
      }
      (void)::raise(c.signal);
      ::_exit(2);
    }
    const int status = wait_for(child);
    // The program must die of the signal itself, not leave with an exit code after cleaning up, so
    // that its parent sees the true cause.
    ASSERT_TRUE(WIFSIGNALED(status)) << c.signal << " " << c.then << ": exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // symlink_status looks at the name itself, where a plain exists would follow the link. A file
    // or link put there by someone else has to stay.
    EXPECT_EQ(fs::exists(fs::symlink_status(temp())), std::string(c.then) != "ours") << c.signal << " " << c.then;
    if (std::string(c.then) == "symlink") {
      // The file the program made now lies under another name; it must be neither removed nor
      // emptied through the link.
      EXPECT_EQ(read_file(dir_ / "other"), dos({"a", "b"}));
    }
    EXPECT_EQ(read_file(data()), dos({"a", "b"}));
  }
}

// Writer of n entries into one data file, all through $TEMP.KMX of the shared current directory.
int write_entries(const fs::path& data_file, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    if (calendar::sorted_insert(data_file, line) != StoreStatus::ok) return 1;
  }
  return 0;
}

// Splits at CR LF and leaves out whatever follows the last one: "a\r\nb" gives just "a".
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(bytes.substr(from, end - from));
  return lines;
}

TEST_F(StoreNeighbours, AppointmentsAndBirthdaysWrittenAtOnceShareTheTempFileInTurn) {
  constexpr int kEach = 400;
  const fs::path birthdays = dir_ / "KALMERIX.GEB";
  std::vector<std::string> appointments, names;
  for (int i = 0; i < kEach; ++i) {
    appointments.push_back(store_test::numbered(i, "Termin"));
    // Month 1 to 9 and day 10 to 27 make four key digits without padding, and 1000 + i keeps the
    // lines distinct and equally long: i = 399 gives "0413Geburtstag 1399".
    names.push_back("0" + std::to_string(1 + i % 9) + std::to_string(10 + i % 18) + "Geburtstag " +
                    std::to_string(1000 + i));
  }
  // The insert does not create a missing data file, so both must be there before the writers
  // start.
  write_file(data(), "");
  write_file(birthdays, "");
  std::vector<pid_t> writers;
  for (const auto& [file, lines] : {std::pair{data(), appointments}, std::pair{birthdays, names}}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Both children move into the same directory, which makes them meet at one $TEMP.KMX. The
      // parent's own directory stays as it was.
      fs::current_path(dir_.path());
      ::_exit(write_entries(file, lines));
    }
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    const int status = wait_for(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // std::string compares bytes as unsigned values, as the insert does, so sorting gives the order
  // the file must have, however the two writers took turns.
  std::sort(appointments.begin(), appointments.end());
  std::sort(names.begin(), names.end());
  EXPECT_TRUE(lines_of(read_file(data())) == appointments) << "the appointment file holds other lines";
  EXPECT_TRUE(lines_of(read_file(birthdays)) == names) << "the birthday file holds other lines";
  EXPECT_EQ(lines_of(read_file(data())).size(), static_cast<std::size_t>(kEach));
  EXPECT_EQ(lines_of(read_file(birthdays)).size(), static_cast<std::size_t>(kEach));
}

}  // namespace
