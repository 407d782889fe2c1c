#include "calendar/text_out.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.hpp"

namespace calendar {

void FdTextOut::write(std::string_view cp437) {
  buffer_ += platform::cp437_to_utf8(cp437);
  if (buffer_.size() >= kBlock) flush();
}

void FdTextOut::write_native(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kBlock) flush();
}

void FdTextOut::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a closed or full output loses the rest, as on DOS
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

}  // namespace calendar
