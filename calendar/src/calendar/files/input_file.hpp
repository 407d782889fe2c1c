#pragma once
// The file every reader of the program's text files opens.

#include <filesystem>
#include <utility>

#include "platform/files/dos_file.hpp"

namespace calendar {

// A file opened for reading, closed when the object goes. Only a regular file opens: a
// directory, a FIFO or a device in its place counts as a file that cannot be opened.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  // A file opened elsewhere (one that only the program sees).
  explicit InputFile(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  bool is_open() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }

 private:
  platform::UniqueFd fd_;
};

}  // namespace calendar
