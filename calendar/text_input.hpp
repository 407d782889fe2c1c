#pragma once
// Small pieces every reader of the program's text files needs.

#include <filesystem>
#include <string_view>

namespace calendar {

// A file opened for reading, closed when the object goes. Directories count as unreadable,
// as they did on DOS.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The usual decimal reading of a text: leading white space skipped, an optional sign, digits up
// to the first non-digit; 0 without digits. Values beyond the range of int stop at its limits.
int number_value(std::string_view text);

}  // namespace calendar
