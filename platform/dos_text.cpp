#include "platform/dos_text.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 128 * 1024;

const char* find(const char* from, std::size_t length, char c) {
  return static_cast<const char*>(std::memchr(from, c, length));
}

}  // namespace

DosTextReader::DosTextReader(int fd, std::size_t max_piece)
    : fd_(fd),
      max_piece_(std::max<std::size_t>(max_piece, 1)),
      buffer_(std::max(kBufferSize, 4 * (max_piece_ + 2))) {}

// Moves the unread rest to the front and reads behind it; a Ctrl-Z cuts the data off for good.
bool DosTextReader::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) failed_ = true;
      eof_ = true;
      return false;
    }
    char* fresh = buffer_.data() + end_;
    const char* stop = find(fresh, static_cast<std::size_t>(n), '\x1A');
    end_ += static_cast<std::size_t>(n);
    if (stop) {
      end_ = static_cast<std::size_t>(stop - buffer_.data());
      eof_ = true;
    }
    return true;
  }
}

// The common pieces (no CR, or CR LF at the end) are handed out straight from the buffer; a
// CR LF has its CR overwritten by the newline, which is allowed because those bytes are consumed.
bool DosTextReader::next(std::string_view& piece) {
  const std::size_t window = max_piece_ + 1;  // a full piece plus the CR before its newline
  while (end_ - pos_ < window && fill()) {
  }
  char* const start = buffer_.data() + pos_;
  const std::size_t available = end_ - pos_;
  if (available == 0) return false;
  const std::size_t span = std::min(available, window);
  if (const char* nl = find(start, span, '\n')) {
    const std::size_t raw = static_cast<std::size_t>(nl - start) + 1;
    const char* cr = find(start, raw - 1, '\r');
    if (!cr && raw <= max_piece_) {
      piece = std::string_view(start, raw);
      pos_ += raw;
      return true;
    }
    if (cr == nl - 1 && raw - 1 <= max_piece_) {
      start[raw - 2] = '\n';
      piece = std::string_view(start, raw - 1);
      pos_ += raw;
      return true;
    }
  } else {
    const std::size_t length = std::min(available, max_piece_);
    if ((length == max_piece_ || eof_) && !find(start, length, '\r')) {
      piece = std::string_view(start, length);
      pos_ += length;
      return true;
    }
  }
  return next_slow(piece);
}

bool DosTextReader::next_slow(std::string_view& piece) {
  scratch_.clear();
  while (scratch_.size() < max_piece_) {
    if (pos_ == end_ && !fill()) break;
    const char c = buffer_[pos_++];
    if (c == '\r') continue;
    scratch_ += c;
    if (c == '\n') break;
  }
  piece = scratch_;
  return !scratch_.empty();
}

bool DosTextReader::next(std::string& piece) {
  std::string_view view;
  if (!next(view)) {
    piece.clear();
    return false;
  }
  piece.assign(view);
  return true;
}

}  // namespace platform
