// A rewrite that fails or is killed part-way leaves the data file holding its old content or the
// finished new one, byte for byte, and a rewrite that reports failure has changed nothing: file
// size limits at many offsets, read-only directories (also turning read-only at every step of a
// rewrite), a full disk, and SIGKILL at every system call of a rewrite.

#include "calendar/data/store.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/calendar/store_support.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::StoreStatus;
using testsupport::read_file;
using testsupport::write_file;

constexpr int kNoNamespace = 77;
constexpr uid_t kNobody = 65534;

// A file of n appointment lines, and the same with the record inserted (near the middle).
std::string build_content(int lines, bool with_record) {
  std::vector<std::string> all;
  for (int i = 0; i < lines; ++i) all.push_back(store_test::numbered(2 * i));
  if (with_record) all.push_back(store_test::numbered(lines | 1, "Neu"));
  std::sort(all.begin(), all.end());
  return store_test::dos(all);
}

const std::string& content(int lines, bool with_record) {
  static std::map<std::pair<int, bool>, std::string> made;
  auto& bytes = made[{lines, with_record}];
  if (bytes.empty() && lines + with_record > 0) bytes = build_content(lines, with_record);
  return bytes;
}

const std::string& old_content(int lines) { return content(lines, false); }
const std::string& new_content(int lines) { return content(lines, true); }

std::string record(int lines) { return store_test::numbered(lines | 1, "Neu"); }

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs body in a child process and returns its exit code (-1 when it was killed).
int in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return exit_code_of(status);
}

// Makes directory permissions count for the calling process, also when it runs as root.
void drop_privileges() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
      ::setresuid(kNobody, kNobody, kNobody) != 0) {
    ::_exit(kNoNamespace);
  }
}

void give_to_nobody(const fs::path& dir) {
  if (::geteuid() != 0) return;
  (void)!::chown(dir.c_str(), kNobody, kNobody);
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    (void)!::lchown(entry.path().c_str(), kNobody, kNobody);
  }
}

// A rewrite run in a child under ptrace: it stops at every system call entry and exit, so a
// fault can be put at each of those points in turn.
class TracedRewrite {
 public:
  explicit TracedRewrite(std::function<int()> body, bool unprivileged = false) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      if (unprivileged) drop_privileges();
      (void)::raise(SIGSTOP);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    running_ = WIFSTOPPED(status);
  }

  // Runs on to the given stop; false when the child ended first.
  bool run_to(int stop) {
    for (int i = 0; i < stop && running_; ++i) step();
    return running_;
  }

  // Counts the stops of a whole run.
  int run_out() {
    int stops = 0;
    while (running_) {
      step();
      ++stops;
    }
    return stops;
  }

  void kill() {
    ::kill(pid_, SIGKILL);
    finish();
  }

  // Lets the child run to its end untraced; its exit code.
  int release() {
    if (running_) ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    finish();
    return exit_code_;
  }

 private:
  void step() {
    ::ptrace(PTRACE_SYSCALL, pid_, nullptr, nullptr);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      running_ = false;
      exit_code_ = exit_code_of(status);
    }
  }

  void finish() {
    if (!running_) return;
    int status = 0;
    while (::waitpid(pid_, &status, 0) == pid_ && !WIFEXITED(status) && !WIFSIGNALED(status)) {
      ::ptrace(PTRACE_CONT, pid_, nullptr, 0);
    }
    running_ = false;
    exit_code_ = exit_code_of(status);
  }

  pid_t pid_ = -1;
  bool running_ = false;
  int exit_code_ = -1;
};

class StoreFaults : public ::testing::Test {
 protected:
  fs::path data() const { return dir_ / "data" / "KALMERIX.TER"; }
  fs::path temp() const { return dir_ / "cwd" / calendar::kTempFileName; }

  void SetUp() override {
    fs::create_directory(dir_ / "data");
    fs::create_directory(dir_ / "cwd");
  }

  void reset(const std::string& content) {
    fs::permissions(dir_ / "data", fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(dir_ / "cwd", fs::perms::owner_all, fs::perm_options::add);
    fs::remove(temp());
    fs::remove(data().string() + ".$$$");
    write_file(data(), content);
  }

  int insert(int lines) { return static_cast<int>(calendar::sorted_insert(data(), record(lines), temp())); }

  // The data file must hold one of the two contents, and the new one exactly when the rewrite
  // reported success (exit code -1: killed, nothing reported).
  ::testing::AssertionResult old_or_new(int lines, int exit_code) {
    const std::string now = read_file(data());
    const bool is_old = now == old_content(lines);
    const bool is_new = now == new_content(lines);
    if (!is_old && !is_new) return ::testing::AssertionFailure() << "damaged data file, " << now.size() << " bytes";
    if (exit_code == static_cast<int>(StoreStatus::ok) && !is_new)
      return ::testing::AssertionFailure() << "success reported, old content";
    if (exit_code > 0 && !is_old)
      return ::testing::AssertionFailure() << "failure " << exit_code << " reported, new content";
    return ::testing::AssertionSuccess() << (is_new ? "new" : "old");
  }

  testsupport::ScratchDir dir_;
};

TEST_F(StoreFaults, FileSizeLimitAtManyOffsets) {
  const int lines = 400;  // about 31 kB, written in one go, copied in one go
  const auto size = static_cast<rlim_t>(new_content(lines).size());
  std::vector<rlim_t> limits;
  for (rlim_t k = 0; k < 100; ++k) limits.push_back(k);
  for (rlim_t k = 100; k < size; k += 499) limits.push_back(k);
  for (rlim_t k = size - 3; k <= size + 2; ++k) limits.push_back(k);
  int failures = 0;
  for (const rlim_t limit : limits) {
    reset(old_content(lines));
    const int code = in_child([&] {
      const rlimit fsize{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &fsize);
      return insert(lines);
    });
    EXPECT_TRUE(old_or_new(lines, code)) << "limit " << limit;
    EXPECT_EQ(code, limit < size ? static_cast<int>(StoreStatus::temp_failed) : 0) << "limit " << limit;
    failures += code != 0;
  }
  std::printf("file size limit: %zu offsets, %d failed rewrites, data file intact in each\n", limits.size(), failures);
}

struct ReadOnlyCase {
  const char* what;
  bool cwd_read_only;
  bool data_read_only;
  bool temp_exists;
  StoreStatus expected;
};

TEST_F(StoreFaults, ReadOnlyDirectories) {
  const ReadOnlyCase cases[] = {
      {"current directory", true, false, false, StoreStatus::temp_failed},
      {"current directory, $TEMP.KMX there and writable", true, false, true, StoreStatus::ok},
      {"data directory", false, true, false, StoreStatus::replace_failed},
      {"both", true, true, false, StoreStatus::temp_failed},
  };
  for (const auto& c : cases) {
    for (const int lines : {0, 1, 400, 4000}) {
      reset(old_content(lines));
      if (c.temp_exists) write_file(temp(), "stale");
      give_to_nobody(dir_.path());
      if (c.cwd_read_only)
        fs::permissions(dir_ / "cwd", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
      if (c.data_read_only)
        fs::permissions(dir_ / "data", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
      const int code = in_child([&] {
        drop_privileges();
        return insert(lines);
      });
      if (code == kNoNamespace) GTEST_SKIP() << "cannot drop privileges";
      EXPECT_EQ(code, static_cast<int>(c.expected)) << c.what << ", " << lines << " lines";
      EXPECT_TRUE(old_or_new(lines, code)) << c.what << ", " << lines << " lines";
      EXPECT_FALSE(fs::exists(data().string() + ".$$$")) << c.what;
    }
  }
}

TEST_F(StoreFaults, AReadOnlyDataFileIsNotChanged) {
  const int lines = 400;
  reset(old_content(lines));
  ::chmod(data().c_str(), 0444);
  give_to_nobody(dir_.path());
  const int code = in_child([&] {
    drop_privileges();
    return insert(lines);
  });
  if (code == kNoNamespace) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, static_cast<int>(StoreStatus::replace_failed));
  EXPECT_EQ(read_file(data()), old_content(lines));
  EXPECT_FALSE(fs::exists(data().string() + ".$$$"));
}

TEST_F(StoreFaults, DirectoriesTurningReadOnlyAtEveryStep) {
  const int lines = 2000;  // more than one buffer of the reader and the writer
  reset(old_content(lines));
  give_to_nobody(dir_.path());
  const int stops = TracedRewrite([&] { return insert(lines); }, true).run_out();
  ASSERT_GT(stops, 10);
  int old_count = 0;
  int new_count = 0;
  for (int stop = 0; stop <= stops; ++stop) {
    reset(old_content(lines));
    give_to_nobody(dir_.path());
    TracedRewrite run([&] { return insert(lines); }, true);
    run.run_to(stop);
    for (const char* sub : {"data", "cwd"}) {
      fs::permissions(dir_ / sub, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
    const int code = run.release();
    if (code == kNoNamespace) GTEST_SKIP() << "cannot drop privileges";
    const auto result = old_or_new(lines, code);
    EXPECT_TRUE(result) << "read-only from stop " << stop;
    (code == 0 ? new_count : old_count)++;
  }
  std::printf("read-only from each of %d stops: %d old, %d new, none damaged\n", stops + 1, old_count, new_count);
}

TEST_F(StoreFaults, KilledAtEverySystemCall) {
  for (const int lines : {3, 2000}) {
    reset(old_content(lines));
    const int stops = TracedRewrite([&] { return insert(lines); }).run_out();
    ASSERT_GT(stops, 10);
    int old_count = 0;
    int new_count = 0;
    for (int stop = 0; stop <= stops; ++stop) {
      reset(old_content(lines));
      TracedRewrite run([&] { return insert(lines); });
      run.run_to(stop);
      run.kill();
      const auto result = old_or_new(lines, -1);
      EXPECT_TRUE(result) << "killed at stop " << stop << " of " << stops;
      (read_file(data()) == new_content(lines) ? new_count : old_count)++;
      // The next rewrite is neither blocked nor misled by what the killed one left.
      const std::string before = read_file(data());
      ASSERT_EQ(calendar::sorted_insert(data(), "0", temp()), StoreStatus::ok);
      EXPECT_EQ(read_file(data()), "0\r\n" + before);
    }
    std::printf("SIGKILL at each of %d stops, %d lines: %d old, %d new, none damaged\n", stops + 1, lines, old_count,
                new_count);
  }
}

TEST_F(StoreFaults, KilledAfterVaryingDelays) {
  const int lines = 20000;  // about 1.5 MB
  reset(old_content(lines));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(in_child([&] { return insert(lines); }), 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  int old_count = 0;
  int new_count = 0;
  constexpr int kRuns = 60;
  for (int run = 0; run < kRuns; ++run) {
    reset(old_content(lines));
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(insert(lines));
    std::this_thread::sleep_for(took * run / (kRuns - 10));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(old_or_new(lines, exit_code_of(status))) << "run " << run;
    (read_file(data()) == new_content(lines) ? new_count : old_count)++;
  }
  std::printf("SIGKILL after %d delays up to %lld us: %d old, %d new, none damaged\n", kRuns,
              static_cast<long long>(took.count() * kRuns / (kRuns - 10)), old_count, new_count);
}

// A full disk, by a small file system of its own for the data file (a mount namespace of the
// child); the child checks the data file itself, as only it sees that file system.
TEST_F(StoreFaults, DiskFullAtManyOffsets) {
  const int lines = 300;  // about 23 kB: six pages
  const fs::path mount_point = dir_ / "data";
  int runs = 0;
  for (int filler_pages = 0; filler_pages <= 40; ++filler_pages) {
    for (const bool temp_there_too : {false, true}) {
      const int code = in_child([&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0) return kNoNamespace;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoNamespace;
        if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=160k") != 0) return kNoNamespace;
        write_file(data(), old_content(lines));
        write_file(mount_point / "filler", std::string(static_cast<std::size_t>(filler_pages) * 4096, 'f'));
        const fs::path temp_file = temp_there_too ? mount_point / calendar::kTempFileName : temp();
        const StoreStatus status = calendar::sorted_insert(data(), record(lines), temp_file);
        const std::string now = read_file(data());
        if (status == StoreStatus::ok) return now == new_content(lines) ? 0 : 10;
        if (fs::exists(data().string() + ".$$$")) return 11;
        return now == old_content(lines) ? 20 + static_cast<int>(status) : 12;
      });
      if (code == kNoNamespace) GTEST_SKIP() << "no mount namespace";
      EXPECT_TRUE(code == 0 || code == 22 || code == 23) << "filler " << filler_pages << " pages: " << code;
      ++runs;
    }
  }
  std::printf("disk full: %d runs at page offsets 0..40, data file intact in each\n", runs);
}

}  // namespace
