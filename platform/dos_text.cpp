#include "platform/dos_text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 128 * 1024;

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
    : max_piece_(std::max<std::size_t>(max_piece, 1)), buffer_(fd, std::max(kBufferSize, 4 * (max_piece_ + 2))) {}

// The common pieces (no CR, or CR LF at the end) are handed out straight from the buffer; a
// CR LF has its CR overwritten by the newline, which is allowed because those bytes are consumed.
bool DosTextReader::next(std::string_view& piece) {
  const std::size_t window = max_piece_ + 1;  // a full piece plus the CR before its newline
  buffer_.fill_to(window);
  char* const start = buffer_.unread();
  const std::size_t available = buffer_.available();
  if (available == 0) return false;
  const std::size_t span = std::min(available, window);
  const char* hit = find_line_byte(start, span);
  if (!hit) {
    const std::size_t length = std::min(available, max_piece_);
    if (length == max_piece_ || buffer_.ended()) {
      piece = std::string_view(start, length);
      buffer_.consume(length);
      return true;
    }
  } else {
    const auto before = static_cast<std::size_t>(hit - start);
    if (*hit == '\n' && before + 1 <= max_piece_) {
      piece = std::string_view(start, before + 1);
      buffer_.consume(before + 1);
      return true;
    }
    if (*hit == '\r' && before + 1 < span && hit[1] == '\n' && before + 1 <= max_piece_) {
      start[before] = '\n';
      piece = std::string_view(start, before + 1);
      buffer_.consume(before + 2);
      return true;
    }
  }
  const bool got = buffer_.slow_piece(scratch_, max_piece_);
  piece = scratch_;
  return got;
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
