#include "platform/files/read_window.hpp"

#include <unistd.h>

#include <cerrno>

namespace platform {

ReadWindow::ReadWindow(int fd, std::size_t size) : fd_(fd), capacity_(size) {}

std::string_view ReadWindow::at(std::uint64_t offset) {
  if (offset < from_ || offset >= from_ + size_) fill(window_start(offset));
  if (offset < from_ || offset >= from_ + size_) return {};
  const auto skip = static_cast<std::size_t>(offset - from_);
  return {bytes_.get() + skip, size_ - skip};
}

// Going back, the window keeps a sixteenth of itself behind offset, so that what is read from
// offset on is usually held too.
std::uint64_t ReadWindow::window_start(std::uint64_t offset) const {
  if (offset >= from_) return offset;
  const std::uint64_t ahead = capacity_ / 16;
  return offset + ahead > capacity_ ? offset + ahead - capacity_ : 0;
}

// A read error counts as the file's end: what is shown of it is what could be read.
void ReadWindow::fill(std::uint64_t from) {
  if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
  from_ = from;
  size_ = 0;
  while (size_ < capacity_) {
    const ssize_t got = ::pread(fd_, bytes_.get() + size_, capacity_ - size_, static_cast<off_t>(from_ + size_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    size_ += static_cast<std::size_t>(got);
  }
}

}  // namespace platform
