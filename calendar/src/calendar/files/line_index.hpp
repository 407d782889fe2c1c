#pragma once
// A whole appointment file in memory for paging back and forth: the file's bytes in one block
// and the start of every piece that begins with two digits. Pieces are those of the DOS text
// readers (CR dropped, Ctrl-Z ends the file, at most 78 characters with the line end), cut
// afresh from the block when one is wanted, so that the index is all the loading adds to the
// file's own size.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/line_scan.hpp"

namespace calendar {

class DigitLedLines {
 public:
  // The file's digit-led pieces in file order; nullopt when it cannot be read.
  static std::optional<DigitLedLines> load(const std::filesystem::path& path);
  // The same over bytes already in memory (as a file holds them), found on the scan's path.
  static DigitLedLines of_bytes(std::string_view bytes, platform::ScanPath path = platform::best_scan_path());

  std::size_t size() const { return starts_.size(); }
  // The piece at index (< size()), its line end included when it has one.
  std::string piece(std::size_t index) const;
  // False when the piece holds nothing but blanks from line position 63 on, the part whose
  // blanks the entries leave out: its entry then fits a row whatever its text. Found while
  // loading, where the line is at hand, so that paging through the whole file reads no line.
  bool may_reach_past_62(std::size_t index) const { return (starts_[index] & kReachesPast62) != 0; }

 private:
  // The file's bytes: one block of memory, mapped directly when it is large, with room behind
  // its capacity for the line-end scan.
  class Block {
   public:
    Block() = default;
    explicit Block(std::size_t capacity);
    ~Block();
    Block(Block&& other) noexcept { *this = std::move(other); }
    Block& operator=(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

   private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t mapped_length_ = 0;  // 0: allocated on the heap
  };

  explicit DigitLedLines(platform::ScanPath path);
  void read_all(int fd, std::size_t expected_size);
  void reserve(std::size_t capacity);
  // Takes in the bytes [size_, size_ + count) just read; false once a Ctrl-Z ended the data.
  bool take(std::size_t count);
  // Indexes the lines from `from` that end before size_ (all of them at the end of the data);
  // returns where the first line not indexed starts.
  std::size_t index_lines(std::size_t from, bool at_end);
  // Indexes the line [from, line_end) (cut in pieces when long); returns line_end.
  std::size_t index_line(std::size_t from, std::size_t line_end);
  std::size_t index_long_line(std::size_t from, std::size_t line_end);
  bool starts_with_two_digits(std::size_t from, std::size_t end) const;
  void add_start(std::size_t from, std::size_t end);
  bool reaches_past_62(std::size_t from, std::size_t end) const;

  // A start's top bit: may_reach_past_62().
  static constexpr std::uint64_t kReachesPast62 = std::uint64_t{1} << 63;

  platform::LineScan scan_;
  Block bytes_;
  std::size_t size_ = 0;
  std::size_t searched_to_ = 0;  // no line end lies between the first line not indexed and here
  // Blocks of starts: growing never copies the index, so loading needs no second one.
  std::deque<std::uint64_t> starts_;
};

}  // namespace calendar
