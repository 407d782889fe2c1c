#include "platform/dos_text.hpp"

#include <cerrno>
#include <unistd.h>

namespace platform {

DosTextReader::DosTextReader(int fd, std::size_t max_piece)
    : fd_(fd), max_piece_(max_piece), buffer_(64 * 1024) {}

bool DosTextReader::fill() {
  if (eof_) return false;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    eof_ = true;
    return false;
  }
}

bool DosTextReader::next(std::string& piece) {
  piece.clear();
  while (piece.size() < max_piece_) {
    if (pos_ == end_ && !fill()) break;
    const char c = buffer_[pos_];
    if (c == '\x1A') {
      eof_ = true;
      pos_ = end_;
      break;
    }
    ++pos_;
    if (c == '\r') continue;
    piece += c;
    if (c == '\n') break;
  }
  return !piece.empty();
}

}  // namespace platform
