#pragma once
// The digit-led pieces of an appointment file for paging back and forth, without the file in
// memory: the file is read once, a large piece at a time into one buffer, and only where each
// digit-led piece starts is kept. Pieces are those of the DOS text readers (CR dropped, Ctrl-Z
// ends the file, at most 78 characters with the line end); one that is wanted is read afresh
// from the file, which stays open for as long as the pieces are used. A file put in its place
// meanwhile does not change them; one shrunk in place leaves the pieces past its end short or
// empty.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/files/input_file.hpp"
#include "platform/files/read_window.hpp"
#include "platform/memory/block_array.hpp"
#include "platform/text/line_scan.hpp"

namespace calendar {

class DigitLedLines {
 public:
  // Bytes read at once while the pieces are found.
  static constexpr std::size_t kReadSize = 1 << 18;

  // The file's digit-led pieces in file order; nullopt when it cannot be opened. A read error
  // keeps the pieces found before it, as the line readers do.
  static std::optional<DigitLedLines> load(const std::filesystem::path& path);
  // The same over bytes as a file holds them, found on the scan's path, read_size bytes at once.
  static DigitLedLines of_bytes(std::string_view bytes, platform::ScanPath path = platform::best_scan_path(),
                                std::size_t read_size = kReadSize);

  std::size_t size() const { return starts_.size(); }
  // The piece at index (< size()), its line end included when it has one.
  std::string piece(std::size_t index) const;
  // Pieces wanted from now on are read from the file as it is now, not from what was read of it
  // before.
  void read_afresh() const { window_.forget(); }
  // False when the piece holds nothing but blanks from line position 63 on, the part whose
  // blanks the entries leave out: its entry then fits a row whatever its text. Found while
  // loading, where the line is at hand, so that paging through the whole file reads no line.
  bool may_reach_past_62(std::size_t index) const { return (starts_[index] & kReachesPast62) != 0; }
  // Whether one of the pieces is an appointment line, one that shows an entry: found while
  // loading, so that a file without one is not read again to find out.
  bool any_appointment() const { return any_appointment_; }

  // Whether one of the pieces [from, to) may: a question the pages ask of every line when the
  // end of the list is wanted, answered at once when no piece of the file may.
  bool any_may_reach_past_62(std::size_t from, std::size_t to) const;

  // A start's top bit: may_reach_past_62(); the rest is the piece's offset in the file.
  static constexpr std::uint64_t kReachesPast62 = std::uint64_t{1} << 63;

 private:
  DigitLedLines(InputFile file, platform::ScanPath path);
  void read_all(std::size_t read_size);

  InputFile file_;
  platform::LineScan scan_;
  std::uint64_t size_ = 0;  // the data's bytes: the file's, or those before its first Ctrl-Z
  // Growing never copies the index, so loading needs no second one.
  platform::BlockArray64 starts_;
  std::size_t reaching_past_62_ = 0;  // pieces that may
  bool any_appointment_ = false;
  mutable platform::ReadWindow window_;  // where pieces are read from
};

}  // namespace calendar
