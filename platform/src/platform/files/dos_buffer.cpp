#include "platform/files/dos_buffer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {
std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// Room behind the data for a whole last word of the scan, and for a look at the six bytes
// after the last line end of a word.
DosInputBuffer::DosInputBuffer(int fd, std::size_t size, ScanPath path)
    : fd_(fd), data_(round_up(size, kWord) + 2 * kWord), capacity_(size), scan_(path) {}

bool DosInputBuffer::fill() {
  forget_stops();
  if (ended_) return false;
  if (pos_ > 0) {
    std::memmove(data_.data(), data_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    checked_ = checked_ > pos_ ? checked_ - pos_ : 0;
    pos_ = 0;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, data_.data() + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) failed_ = true;
      ended_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

void DosInputBuffer::check_to(std::size_t upto) {
  forget_stops();
  const std::size_t from = std::max(checked_, pos_);
  if (upto <= from) return;
  const auto* stop = static_cast<const char*>(std::memchr(data_.data() + from, '\x1A', upto - from));
  if (stop) {
    end_ = static_cast<std::size_t>(stop - data_.data());
    ended_ = true;
  }
  checked_ = stop ? end_ : upto;
}

bool DosInputBuffer::slow_piece(std::string& scratch, std::size_t max_piece) {
  forget_stops();
  scratch.clear();
  while (scratch.size() < max_piece) {
    if (pos_ == end_ && !fill()) break;
    check_ahead(max_piece + 1);
    if (pos_ == end_) break;
    const char c = data_[pos_++];
    if (c == '\r') continue;
    scratch += c;
    if (c == '\n') break;
  }
  return !scratch.empty();
}

}  // namespace platform
