#include "calendar/line_index.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "calendar/text_input.hpp"
#include "platform/ascii.hpp"
#include "platform/dos_text.hpp"

namespace calendar {
namespace {

constexpr std::size_t kMaxPiece = platform::DosTextReader::kMaxPiece;
constexpr char kCtrlZ = 0x1A;
// Read in pieces that stay in the cache while they are indexed.
constexpr std::size_t kReadChunk = 1 << 20;
// Blocks this large are mapped with their pages in place at once: one call instead of a page
// fault for every 4 kB the file fills.
constexpr std::size_t kPopulatedBlock = 1 << 20;

}  // namespace

DigitLedLines::Block::Block(std::size_t capacity) : capacity_(capacity) {
  if (capacity >= kPopulatedBlock) {
    void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(mapped);
    mapped_ = true;
  } else {
    data_ = new char[capacity];
  }
}

DigitLedLines::Block::~Block() {
  if (mapped_) {
    ::munmap(data_, capacity_);
  } else {
    delete[] data_;
  }
}

DigitLedLines::Block& DigitLedLines::Block::operator=(Block&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(mapped_, other.mapped_);
  return *this;
}

std::optional<DigitLedLines> DigitLedLines::load(const std::filesystem::path& path) {
  InputFile file(path);
  if (!file.is_open()) return std::nullopt;
  struct stat st {};
  DigitLedLines lines;
  lines.read_all(file.fd(), ::fstat(file.fd(), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  return lines;
}

DigitLedLines DigitLedLines::of_bytes(std::string_view bytes) {
  DigitLedLines lines;
  lines.reserve(bytes.size() + 1);
  std::memcpy(lines.bytes_.data(), bytes.data(), bytes.size());
  lines.take(bytes.size());
  lines.index_lines(0, true);
  return lines;
}

void DigitLedLines::reserve(std::size_t capacity) {
  Block grown(capacity);
  if (size_ > 0) std::memcpy(grown.data(), bytes_.data(), size_);
  bytes_ = std::move(grown);
}

// A read error keeps what came before it, as the line readers do.
void DigitLedLines::read_all(int fd, std::size_t expected_size) {
  reserve(expected_size + 1);
  std::size_t indexed = 0;
  for (;;) {
    if (size_ == bytes_.capacity()) reserve(bytes_.capacity() * 2);
    const ssize_t got = ::read(fd, bytes_.data() + size_, std::min(bytes_.capacity() - size_, kReadChunk));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !take(static_cast<std::size_t>(got))) break;
    indexed = index_lines(indexed, false);
  }
  index_lines(indexed, true);
}

bool DigitLedLines::take(std::size_t count) {
  const void* ctrl_z = std::memchr(bytes_.data() + size_, kCtrlZ, count);
  size_ += ctrl_z ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - (bytes_.data() + size_)) : count;
  return ctrl_z == nullptr;
}

// A line of at most 78 bytes is one piece whatever CRs it holds; longer ones are cut by hand.
std::size_t DigitLedLines::index_lines(std::size_t from, bool at_end) {
  const char* data = bytes_.data();
  while (from < size_) {
    const std::size_t search_from = std::max(from, searched_to_);
    const void* newline = std::memchr(data + search_from, '\n', size_ - search_from);
    if (!newline && !at_end) {
      searched_to_ = size_;
      return from;
    }
    const std::size_t line_end = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) + 1 : size_;
    if (line_end - from > kMaxPiece) {
      from = index_long_line(from, line_end);
      continue;
    }
    if (starts_with_two_digits(from, line_end)) starts_.push_back(from);
    from = line_end;
  }
  return from;
}

// Cuts pieces of 78 characters (CRs not counted) from a long line; returns where the line ends.
std::size_t DigitLedLines::index_long_line(std::size_t from, std::size_t line_end) {
  const char* data = bytes_.data();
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
    if (bytes_.data()[i] == '\r') continue;
    if (!platform::is_digit(bytes_.data()[i])) return false;
    ++digits;
  }
  return digits == 2;
}

std::string DigitLedLines::piece(std::size_t index) const {
  std::string out;
  for (std::size_t i = starts_[index]; i < size_ && out.size() < kMaxPiece; ++i) {
    if (bytes_.data()[i] == '\r') continue;
    out += bytes_.data()[i];
    if (bytes_.data()[i] == '\n') break;
  }
  return out;
}

}  // namespace calendar
