#include "calendar/files/line_index.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "calendar/files/input_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/line_scan.hpp"

namespace calendar {
namespace {

constexpr std::size_t kMaxPiece = platform::DosTextReader::kMaxPiece;
constexpr char kCtrlZ = 0x1A;
// Read in pieces that stay in the cache while they are indexed.
constexpr std::size_t kReadChunk = 1 << 20;
// Blocks this large are mapped directly, on pages of 2 MB as far as they fill whole ones: the
// system then finds, clears and counts one page where it would take 512, which is most of the
// time a large file takes to load. The rest of the block stays on small pages, so that no more
// memory is held than the file needs.
constexpr std::size_t kMappedBlock = 1 << 20;
constexpr std::size_t kLargePage = 2 << 20;
// Bytes behind the capacity that the line-end scan may read (never used as data).
constexpr std::size_t kScanWord = platform::LineScan::kWord;
constexpr std::size_t kScanSlack = platform::LineScan::kReadBehind;
// Line ends are looked for in stretches of this many words, which stay in the cache while their
// lines are indexed.
constexpr std::size_t kWordsAtOnce = 64;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

DigitLedLines::Block::Block(std::size_t capacity) : capacity_(capacity) {
  if (capacity < kMappedBlock) {
    data_ = new char[capacity + kScanSlack];
    return;
  }
  const std::size_t length = round_up(capacity + kScanSlack, 4096);
  // Mapped with a large page's room to spare, so that the block can start on a page boundary.
  void* mapped = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* const start = static_cast<char*>(mapped);
  auto* const aligned = start + (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) % kLargePage;
  if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
  const std::size_t tail = static_cast<std::size_t>(start + length + kLargePage - (aligned + length));
  if (tail > 0) ::munmap(aligned + length, tail);
  // Only advice: without large pages the block works the same, on small ones.
  [[maybe_unused]] const int advised = ::madvise(aligned, length / kLargePage * kLargePage, MADV_HUGEPAGE);
  data_ = aligned;
  mapped_length_ = length;
}

DigitLedLines::Block::~Block() {
  if (mapped_length_ > 0) {
    ::munmap(data_, mapped_length_);
  } else {
    delete[] data_;
  }
}

DigitLedLines::Block& DigitLedLines::Block::operator=(Block&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(mapped_length_, other.mapped_length_);
  return *this;
}

DigitLedLines::DigitLedLines(platform::ScanPath path) : scan_(path) {}

std::optional<DigitLedLines> DigitLedLines::load(const std::filesystem::path& path) {
  InputFile file(path);
  if (!file.is_open()) return std::nullopt;
  struct stat st {};
  DigitLedLines lines(platform::best_scan_path());
  lines.read_all(file.fd(), ::fstat(file.fd(), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  return lines;
}

DigitLedLines DigitLedLines::of_bytes(std::string_view bytes, platform::ScanPath path) {
  DigitLedLines lines(path);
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
// Line ends are found a stretch of words at a time (the block has room behind its data for the
// last word).
std::size_t DigitLedLines::index_lines(std::size_t from, bool at_end) {
  const char* data = bytes_.data();
  const std::size_t start = std::max(from, searched_to_);
  std::size_t word = start / kScanWord * kScanWord;
  std::uint64_t unseen = ~std::uint64_t{0} << (start - word);
  std::array<std::uint64_t, kWordsAtOnce> newlines{};
  do {
    const std::size_t count = std::clamp((size_ - word + kScanWord - 1) / kScanWord, std::size_t{1}, kWordsAtOnce);
    scan_.line_ends(data + word, count, newlines.data());
    for (std::size_t i = 0; i < count; ++i, word += kScanWord) {
      std::uint64_t ends = newlines[i] & unseen;
      unseen = ~std::uint64_t{0};
      if (word + kScanWord > size_) ends &= (std::uint64_t{1} << (size_ - word)) - 1;
      while (ends != 0) {
        const std::size_t line_end = word + static_cast<std::size_t>(std::countr_zero(ends)) + 1;
        ends &= ends - 1;
        from = index_line(from, line_end);
      }
    }
  } while (word < size_);
  if (!at_end) {
    searched_to_ = std::max(from, size_);
    return from;
  }
  return from < size_ ? index_line(from, size_) : from;
}

std::size_t DigitLedLines::index_line(std::size_t from, std::size_t line_end) {
  if (line_end - from > kMaxPiece) return index_long_line(from, line_end);
  add_start(from, line_end);
  return line_end;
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
    add_start(from, end);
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

void DigitLedLines::add_start(std::size_t from, std::size_t end) {
  if (!starts_with_two_digits(from, end)) return;
  starts_.push_back(reaches_past_62(from, end) ? from | kReachesPast62 : from);
}

// Counted in bytes: the CRs a piece may hold before position 63 only move its characters to
// the left of where they are looked for, so nothing beyond 62 is missed. The scan may read
// behind the piece: the block has room behind its data.
bool DigitLedLines::reaches_past_62(std::size_t from, std::size_t end) const {
  constexpr std::size_t kPosition63 = 62;
  return end > from + kPosition63 && scan_.holds_text(bytes_.data() + from + kPosition63, end - from - kPosition63);
}

std::string DigitLedLines::piece(std::size_t index) const {
  std::string out;
  for (std::size_t i = starts_[index] & ~kReachesPast62; i < size_ && out.size() < kMaxPiece; ++i) {
    if (bytes_.data()[i] == '\r') continue;
    out += bytes_.data()[i];
    if (bytes_.data()[i] == '\n') break;
  }
  return out;
}

}  // namespace calendar
