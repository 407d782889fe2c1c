#include "platform/files/file_guard.hpp"

#include <sys/stat.h>

namespace platform {
namespace {

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMostLinks = 40;

// Where writing to path lands: the symlinks at its end followed even when the last one leads
// nowhere, then every existing directory resolved.
std::filesystem::path landing_place(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path place = std::filesystem::absolute(path, ec);
  if (ec) return path.lexically_normal();
  for (int hop = 0; hop < kMostLinks && std::filesystem::is_symlink(place, ec); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(place, ec);
    if (ec) break;
    place = target.is_absolute() ? target : place.parent_path() / target;
  }
  std::filesystem::path resolved = std::filesystem::weakly_canonical(place, ec);
  return ec ? place.lexically_normal() : resolved;
}

}  // namespace

bool FileGuard::holds_identity(dev_t device, ino_t inode) const {
  for (const auto& file : files_) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) return true;
  }
  return false;
}

bool FileGuard::reaches(const std::filesystem::path& name) const {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && holds_identity(st.st_dev, st.st_ino)) return true;
  const std::filesystem::path place = landing_place(name);
  for (const auto& file : files_) {
    if (landing_place(file) == place) return true;
  }
  return false;
}

bool FileGuard::holds(int fd) const {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && holds_identity(st.st_dev, st.st_ino);
}

}  // namespace platform
