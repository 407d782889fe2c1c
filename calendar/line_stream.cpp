/*
 * Cuts the bytes of a file descriptor into pieces, as views into one read buffer wherever the
 * piece lies there in one stretch. next looks at a window of 80 bytes and settles the common cases
 * in place; the rest goes to next_slow, which collects the piece byte by byte in scratch_. Both
 * advance pos_, and fill moves the remaining bytes to the front of the buffer, which is why a
 * piece lasts only until the next call.
 */
#include "calendar/line_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace calendar {
namespace {

// A piece of 78 characters plus a CR before its newline.
constexpr std::size_t kFastWindow = LineStream::kMaxPiece + 2;

const char* find(const char* from, const char* to, char c) {
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

}  // namespace

// The lower limit of four windows leaves room to read even when nearly a whole window is still
// unread; a read of 0 bytes would look like the end of the file.
LineStream::LineStream(int fd, std::size_t buffer_size)
    : fd_(fd), buffer_(std::max<std::size_t>(buffer_size, 4 * kFastWindow)) {}

// Moves what is left to the front and reads more behind it; false when nothing came.
bool LineStream::fill() {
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
      eof_ = true;
      return false;
    }
    const char* fresh = buffer_.data() + end_;
    const char* stop = find(fresh, fresh + n, '\x1A');
    end_ += static_cast<std::size_t>(n);
    if (stop) {
      end_ = static_cast<std::size_t>(stop - buffer_.data());
      eof_ = true;
    }
    return true;
  }
}

bool LineStream::next(std::string_view& piece) {
  if (end_ - pos_ < kFastWindow && !eof_) fill();
  char* const start = buffer_.data() + pos_;
  const std::size_t available = end_ - pos_;
  const char* window_end = start + std::min(available, kFastWindow);
  if (const char* nl = find(start, window_end, '\n')) {
    const char* cr = find(start, nl, '\r');
    const std::size_t raw = static_cast<std::size_t>(nl - start) + 1;
    if (!cr && raw <= kMaxPiece) {
      piece = std::string_view(start, raw);
      pos_ += raw;
      return true;
    }
    // cr is the first CR, so this test also proves it is the only one. For "ab\r\n" raw is 4:
    // start[2] becomes the newline, the piece is "ab\n", and pos_ moves on by all 4 bytes.
    if (cr == nl - 1 && raw - 1 <= kMaxPiece) {
      // The usual CR LF: the newline takes the CR's place.
      start[raw - 2] = '\n';
      piece = std::string_view(start, raw - 1);
      pos_ += raw;
      return true;
    }
  } else if (available >= kFastWindow && !find(start, start + kMaxPiece, '\r')) {
    // No line end within 80 bytes and no CR among the first 78: the piece is full without a
    // newline, and the rest of the line follows with the next calls.
    piece = std::string_view(start, kMaxPiece);
    pos_ += kMaxPiece;
    return true;
  }
  return next_slow(piece);
}

bool LineStream::next_slow(std::string_view& piece) {
  // Copying keeps the characters already collected intact when fill moves the buffer in the middle
  // of a piece.
  scratch_.clear();
  while (scratch_.size() < kMaxPiece) {
    if (pos_ == end_ && !fill()) break;
    const char c = buffer_[pos_++];
    if (c == '\r') continue;
    scratch_ += c;
    if (c == '\n') break;
  }
  piece = scratch_;
  return !scratch_.empty();
}

}  // namespace calendar
