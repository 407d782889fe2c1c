#pragma once
// Streams a DOS text file in the pieces every reader of the data files works with: CR bytes are
// dropped, a Ctrl-Z ends the file, and a piece holds at most 78 characters including its newline,
// so a longer line arrives in several pieces. Delivers the same pieces as platform::DosTextReader
// but without copying, for readers that go through files of any length.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calendar {

class LineStream {
 public:
  static constexpr std::size_t kMaxPiece = 78;

  // Reads from an open file descriptor, which the stream does not close.
  explicit LineStream(int fd, std::size_t buffer_size = 256 * 1024);

  // The next piece; valid until the next call. False at the end of the file.
  bool next(std::string_view& piece);

 private:
  bool fill();
  bool next_slow(std::string_view& piece);

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::string scratch_;
};

}  // namespace calendar
