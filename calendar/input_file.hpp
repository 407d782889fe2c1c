#pragma once
// Small pieces every reader of the program's text files needs.

#include <filesystem>
#include <string_view>

#include "platform/dos_file.hpp"

namespace calendar {

// A file opened for reading, closed when the object goes. Only a regular file opens: a
// directory, a FIFO or a device in its place counts as a file that cannot be opened.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  bool is_open() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }

 private:
  platform::UniqueFd fd_;
};

// The usual decimal reading of a text: leading white space skipped, an optional sign, digits up
// to the first non-digit; 0 without digits. Values beyond the range of int stop at its limits.
int number_value(std::string_view text);

}  // namespace calendar
