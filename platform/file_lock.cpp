#include "platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

bool lock_exclusive(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// O_NONBLOCK keeps a FIFO in the file's place from hanging the open; regular files ignore it.
UniqueFd open_locked_for_reading(const std::filesystem::path& path) {
  for (;;) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return fd;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return UniqueFd();
    if (!S_ISREG(opened.st_mode)) {
      errno = EINVAL;
      return UniqueFd();
    }
    if (!lock_exclusive(fd.get())) return fd;
    struct stat named {};
    if (::fstat(fd.get(), &opened) != 0) return UniqueFd();
    if (::stat(path.c_str(), &named) != 0) return UniqueFd();  // removed while we waited
    if (same_file(opened, named)) return fd;
  }
}

}  // namespace platform
