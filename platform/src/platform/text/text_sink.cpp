#include "platform/text/text_sink.hpp"

#include <unistd.h>

#include "platform/files/dos_file.hpp"

namespace platform {

void FdSink::write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kBlock) flush();
}

void FdSink::flush() {
  if (buffer_.empty()) return;
  (void)write_all(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

FdSink& standard_output() {
  static FdSink out(STDOUT_FILENO);
  return out;
}

}  // namespace platform
