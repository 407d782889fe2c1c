// Calendars working at the same time on one data file, all through the one $TEMP.KMX of their
// directory, lose none of each other's changes.

#include "calendar/data/store.hpp"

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
using calendar::StoreStatus;

constexpr int kWriters = 8;
constexpr int kInsertsEach = 1000;

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// Writer w inserts the entries w, w + 8, w + 16, ... in a shuffled order of its own.
int insert_all(int writer, const fs::path& data_file) {
  std::vector<int> numbers;
  for (int i = 0; i < kInsertsEach; ++i) numbers.push_back(writer + kWriters * i);
  std::reverse(numbers.begin() + (writer % 2) * kInsertsEach / 2, numbers.end());
  for (const int n : numbers) {
    if (calendar::sorted_insert(data_file, store_test::numbered(n, "W" + std::to_string(writer))) != StoreStatus::ok)
      return 1;
  }
  return 0;
}

// A directory in memory where there is one: the test is about taking turns, and 8,000 flushes to
// a real disk would take half a minute.
class MemoryDir {
 public:
  MemoryDir() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) {
      path_ = "/dev/shm/kmx-store-" + std::to_string(::getpid());
      if (fs::create_directory(path_, ec)) return;
    }
    path_ = fallback_.path() / "w";
    fs::create_directory(path_);
  }
  MemoryDir(const MemoryDir&) = delete;
  MemoryDir& operator=(const MemoryDir&) = delete;
  ~MemoryDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  testsupport::ScratchDir fallback_;
  fs::path path_;
};

TEST(StoreConcurrency, EightWritersEachInsertingAThousandLeaveEightThousandInOrder) {
  MemoryDir dir;
  const fs::path data_file = dir.path() / "KALMERIX.TER";
  testsupport::write_file(data_file, "\r\n");
  const auto started = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      fs::current_path(dir.path());  // every writer uses the one $TEMP.KMX there
      ::_exit(insert_all(w, data_file));
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);

  std::vector<std::string> expected{""};
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kInsertsEach; ++i) {
      const int n = w + kWriters * i;
      expected.push_back(store_test::numbered(n, "W" + std::to_string(w)));
    }
  }
  std::sort(expected.begin(), expected.end());
  const auto lines = lines_of(testsupport::read_file(data_file));
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_TRUE(lines == expected);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  std::printf("%d writers x %d inserts: %zu lines in order, %lld ms\n", kWriters, kInsertsEach, lines.size() - 1,
              static_cast<long long>(took.count()));
}

}  // namespace
