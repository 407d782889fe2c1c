#include "platform/dos_text.hpp"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 128 * 1024;

const char* find(const char* from, std::size_t length, char c) {
  return static_cast<const char*>(std::memchr(from, c, length));
}

// Sixteen bytes at a time, in the vector registers the compiler has for the target.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// The first CR or LF among length bytes, or null. Lines are short, so a block compare beats a
// library search started twice per line.
const char* find_line_byte(const char* from, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    if (length >= 16) {
      const Bytes16 lf = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
      const Bytes16 cr = {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};
      // The last block overlaps the one before it; the overlap held no hit.
      for (std::size_t i = 0;; i += 16) {
        if (i + 16 > length) i = length - 16;
        Bytes16 block;
        std::memcpy(&block, from + i, sizeof block);
        const auto hits = (block == lf) | (block == cr);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if (halves[0] != 0) return from + i + (std::countr_zero(halves[0]) >> 3);
        if (halves[1] != 0) return from + i + 8 + (std::countr_zero(halves[1]) >> 3);
        if (i + 16 == length) return nullptr;
      }
    }
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (from[i] == '\n' || from[i] == '\r') return from + i;
  }
  return nullptr;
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
  const char* hit = find_line_byte(start, span);
  if (!hit) {
    const std::size_t length = std::min(available, max_piece_);
    if (length == max_piece_ || eof_) {
      piece = std::string_view(start, length);
      pos_ += length;
      return true;
    }
  } else {
    const auto before = static_cast<std::size_t>(hit - start);
    if (*hit == '\n' && before + 1 <= max_piece_) {
      piece = std::string_view(start, before + 1);
      pos_ += before + 1;
      return true;
    }
    if (*hit == '\r' && before + 1 < span && hit[1] == '\n' && before + 1 <= max_piece_) {
      start[before] = '\n';
      piece = std::string_view(start, before + 1);
      pos_ += before + 2;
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
