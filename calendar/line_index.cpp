#include "calendar/line_index.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "calendar/text_input.hpp"
#include "platform/ascii.hpp"
#include "platform/dos_text.hpp"

namespace calendar {
namespace {

constexpr std::size_t kMaxPiece = platform::DosTextReader::kMaxPiece;
constexpr char kCtrlZ = 0x1A;

// Reads the whole file; a read error keeps what came before it, as the line readers do.
std::size_t read_all(int fd, std::unique_ptr<char[]>& bytes) {
  struct stat st {};
  std::size_t capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  bytes.reset(new char[capacity]);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), bytes.get(), size);
      bytes = std::move(larger);
      capacity *= 2;
    }
    const ssize_t got = ::read(fd, bytes.get() + size, capacity - size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return size;
    size += static_cast<std::size_t>(got);
  }
}

}  // namespace

DigitLedLines::DigitLedLines(std::unique_ptr<char[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {
  if (const void* ctrl_z = std::memchr(bytes_.get(), kCtrlZ, size_)) size_ = static_cast<const char*>(ctrl_z) - bytes_.get();
  index_pieces();
}

std::optional<DigitLedLines> DigitLedLines::load(const std::filesystem::path& path) {
  InputFile file(path);
  if (!file.is_open()) return std::nullopt;
  std::unique_ptr<char[]> bytes;
  const std::size_t size = read_all(file.fd(), bytes);
  return DigitLedLines(std::move(bytes), size);
}

DigitLedLines DigitLedLines::of_bytes(std::string_view bytes) {
  std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return DigitLedLines(std::move(copy), bytes.size());
}

// A line of at most 78 bytes is one piece whatever CRs it holds; longer ones are cut by hand.
void DigitLedLines::index_pieces() {
  const char* data = bytes_.get();
  std::size_t from = 0;
  while (from < size_) {
    const void* newline = std::memchr(data + from, '\n', size_ - from);
    const std::size_t line_end = newline ? static_cast<const char*>(newline) - data + 1 : size_;
    if (line_end - from > kMaxPiece) {
      from = index_long_line(from, line_end);
      continue;
    }
    if (starts_with_two_digits(from, line_end)) starts_.push_back(from);
    from = line_end;
  }
}

// Cuts pieces of 78 characters (CRs not counted) from a long line; returns where the line ends.
std::size_t DigitLedLines::index_long_line(std::size_t from, std::size_t line_end) {
  const char* data = bytes_.get();
  while (from < line_end) {
    std::size_t end = from;
    std::size_t characters = 0;
    while (end < line_end && characters < kMaxPiece) {
      if (data[end] != '\r') ++characters;
      ++end;
    }
    if (starts_with_two_digits(from, end)) starts_.push_back(from);
    from = end;
  }
  return line_end;
}

bool DigitLedLines::starts_with_two_digits(std::size_t from, std::size_t end) const {
  int digits = 0;
  for (std::size_t i = from; i < end && digits < 2; ++i) {
    if (bytes_[i] == '\r') continue;
    if (!platform::is_digit(bytes_[i])) return false;
    ++digits;
  }
  return digits == 2;
}

std::string DigitLedLines::piece(std::size_t index) const {
  std::string out;
  for (std::size_t i = starts_[index]; i < size_ && out.size() < kMaxPiece; ++i) {
    if (bytes_[i] == '\r') continue;
    out += bytes_[i];
    if (bytes_[i] == '\n') break;
  }
  return out;
}

}  // namespace calendar
