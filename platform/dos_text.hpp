#pragma once
// Reading DOS text files as the originals did: CR bytes are dropped, a Ctrl-Z ends the file,
// and each read delivers at most 78 characters including the newline, so that a longer line
// arrives in pieces, each handled as a line of its own.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class DosTextReader {
 public:
  static constexpr std::size_t kMaxPiece = 78;

  // Reads from an open file descriptor; the reader does not close it.
  explicit DosTextReader(int fd, std::size_t max_piece = kMaxPiece);

  // The next piece: up to and including '\n', or up to max_piece characters, or the rest of the
  // file. False at the end of the file (or at a Ctrl-Z) and after a read error.
  bool next(std::string& piece);
  bool failed() const { return failed_; }

 private:
  bool fill();

  int fd_;
  std::size_t max_piece_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace platform
