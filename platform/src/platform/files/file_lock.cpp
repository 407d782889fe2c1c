#include "platform/files/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Short pauses first: a lock held by another change is free again within milliseconds, and a
// waiter that sleeps long misses the moment between two changes of a busy writer.
constexpr auto kFirstPause = std::chrono::microseconds(200);
constexpr auto kLongestPause = std::chrono::microseconds(5'000);

enum class Attempt { locked, busy, unsupported, renamed };

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool still_named(int fd, const std::filesystem::path& path) {
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && same_file(opened, named);
}

// Tries LOCK_NB until the deadline. With a name given it stops as soon as the name leads to
// another file: the writer holding this one has put a new file in its place, which is free now,
// and whoever turns to it first is next.
Attempt lock_until(int fd, Clock::time_point deadline, const std::filesystem::path* name = nullptr) {
  auto pause = std::chrono::duration_cast<Clock::duration>(kFirstPause);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::locked;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Attempt::unsupported;
    if (name && !still_named(fd, *name)) return Attempt::renamed;
    const auto now = Clock::now();
    if (now >= deadline) return Attempt::busy;
    std::this_thread::sleep_for(std::min(pause, deadline - now));
    pause = std::min<Clock::duration>(pause * 2, kLongestPause);
  }
}

}  // namespace

LockWait lock_exclusive(int fd, std::chrono::milliseconds patience) {
  switch (lock_until(fd, Clock::now() + patience)) {
    case Attempt::locked: return LockWait::locked;
    case Attempt::busy: return LockWait::busy;
    default: return LockWait::unsupported;
  }
}

// O_NONBLOCK keeps a FIFO in the file's place from hanging the open; regular files ignore it.
LockedFile open_locked_for_reading(const std::filesystem::path& path, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return {};
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return {};
    if (!S_ISREG(opened.st_mode)) {
      errno = EINVAL;
      return {};
    }
    const Attempt attempt = lock_until(fd.get(), deadline, &path);
    if (attempt == Attempt::renamed) continue;
    if (attempt == Attempt::busy) {
      errno = EWOULDBLOCK;
      return {UniqueFd(), true};
    }
    if (attempt == Attempt::unsupported) return {std::move(fd)};
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return {};  // removed while we waited
    if (same_file(opened, named)) return {std::move(fd)};
  }
}

}  // namespace platform
