#include "platform/files/written_text.hpp"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

bool breaks_written_text(unsigned char byte, unsigned char before) {
  return byte == 0x1A || ((byte == '\n') != (before == '\r'));
}

// The words of the line scan that hold written text, from the word at from: each LF bit must
// be the CR bit before it. Stops where the scan would read behind the data.
std::size_t written_words_end(const char* data, std::size_t size, std::size_t from, const LineScan& scan) {
  constexpr std::size_t kWord = LineScan::kWord;
  std::size_t i = from;
  std::uint64_t cr_before = from > 0 && data[from - 1] == '\r' ? 1 : 0;
  for (; i + kWord + LineScan::kReadBehind <= size; i += kWord) {
    const LineScan::LineBytes found = scan.line_bytes(data + i);
    if (found.lf != ((found.cr << 1) | cr_before)) break;
    cr_before = found.cr >> (kWord - 1);
  }
  return i;
}

}  // namespace

std::size_t written_text_length(const char* data, std::size_t size, char before, const LineScan& scan) {
  if (size == 0) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (breaks_written_text(bytes[0], static_cast<unsigned char>(before))) return 0;
  const auto* stop = static_cast<const char*>(std::memchr(data, '\x1A', size));
  const std::size_t end = stop ? static_cast<std::size_t>(stop - data) : size;
  // The word that breaks the rule, and the bytes behind the last whole word, byte by byte.
  for (std::size_t i = written_words_end(data, end, 1, scan); i < end; ++i) {
    if (breaks_written_text(bytes[i], bytes[i - 1])) return i;
  }
  return end;
}

}  // namespace platform
