#pragma once
// Files that a writer must never reach. A name reaches one of them when it is that file under
// any spelling, a hard link to it, or a symlink (a chain of them, links among the directories
// too) that leads to it, also to the place of one that does not exist yet, where writing
// would create it.

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace platform {

class FileGuard {
 public:
  FileGuard() = default;
  explicit FileGuard(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}

  // Whether writing to name would land on one of the files. Looked at when asked: a file made
  // since the guard was set up counts as well.
  bool reaches(const std::filesystem::path& name) const;
  // Whether the file open at fd is one of the files (by device and inode).
  bool holds(int fd) const;

 private:
  bool holds_identity(dev_t device, ino_t inode) const;

  std::vector<std::filesystem::path> files_;
};

}  // namespace platform
