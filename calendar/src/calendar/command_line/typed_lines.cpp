#include "calendar/command_line/typed_lines.hpp"

#include <unistd.h>

#include <cerrno>

namespace calendar {

std::string FdTypedLines::read_line() {
  std::string line;
  for (;;) {
    char ch = 0;
    const ssize_t n = ::read(fd_, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || ch == '\n') return line;  // the end of the input or a read error ends the line
    line.push_back(ch);
  }
}

std::string StringTypedLines::read_line() {
  const std::size_t end = text_.find('\n', read_);
  std::string line = text_.substr(read_, end == std::string::npos ? std::string::npos : end - read_);
  read_ = end == std::string::npos ? text_.size() : end + 1;
  return line;
}

}  // namespace calendar
