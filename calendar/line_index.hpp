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

namespace calendar {

class DigitLedLines {
 public:
  // The file's digit-led pieces in file order; nullopt when it cannot be read.
  static std::optional<DigitLedLines> load(const std::filesystem::path& path);
  // The same over bytes already in memory (as a file holds them).
  static DigitLedLines of_bytes(std::string_view bytes);

  std::size_t size() const { return starts_.size(); }
  // The piece at index (< size()), its line end included when it has one.
  std::string piece(std::size_t index) const;

 private:
  DigitLedLines(std::unique_ptr<char[]> bytes, std::size_t size);
  void index_pieces();
  std::size_t index_long_line(std::size_t from, std::size_t line_end);
  bool starts_with_two_digits(std::size_t from, std::size_t end) const;

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  // Blocks of starts: growing never copies the index, so loading needs no second one.
  std::deque<std::uint64_t> starts_;
};

}  // namespace calendar
