#pragma once
// Files that only the user can read, for handing data to another process of the user's own
// without putting it where every user of the machine can see it (command lines, environments).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/unique_fd.hpp"

namespace platform {

// A file made for this object alone (mode 0600, never an existing name or a link), removed
// when the object goes.
class PrivateFile {
 public:
  // Writes bytes to a new file at path; nullopt when it cannot be created or written whole.
  static std::optional<PrivateFile> create(const std::filesystem::path& path, std::string_view bytes);

  PrivateFile(PrivateFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PrivateFile& operator=(PrivateFile&& other) noexcept;
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;
  ~PrivateFile();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateFile(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
};

// Bytes in a file that has no name in any directory, sealed against every change: a program
// started with the descriptor handed to it reads them as /dev/fd/<fd>. Nothing of it is left
// once the processes that hold it end, however they end.
class MemoryFile {
 public:
  // nullopt when the system offers no such file or the bytes cannot be written whole.
  static std::optional<MemoryFile> create(std::string_view bytes);

  int fd() const { return fd_.get(); }
  std::string path() const { return "/dev/fd/" + std::to_string(fd_.get()); }

 private:
  explicit MemoryFile(UniqueFd fd) : fd_(std::move(fd)) {}

  UniqueFd fd_;
};

// The bytes of a regular file of the user's own that nobody else may read or write, at most
// max_size of them; nullopt for a link, a larger file or any other file.
std::optional<std::string> read_private_file(const std::filesystem::path& path, std::size_t max_size);

}  // namespace platform
