#pragma once
// Reading DOS text files as the originals did: CR bytes are dropped, a Ctrl-Z ends the file,
// and each read delivers at most 78 characters including the newline, so that a longer line
// arrives in pieces, each handled as a line of its own. Only the last piece of a file may end
// without a newline; every other piece either ends with '\n' or holds exactly max_piece
// characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_buffer.hpp"

namespace platform {

class DosTextReader {
 public:
  static constexpr std::size_t kMaxPiece = 78;

  // Reads from an open file descriptor; the reader does not close it.
  explicit DosTextReader(int fd, std::size_t max_piece = kMaxPiece);

  // The next piece: up to and including '\n', or up to max_piece characters, or the rest of the
  // file. False at the end of the file (or at a Ctrl-Z); after a read error, once the bytes read
  // before it are handed out, and failed() tells the two apart.
  bool next(std::string& piece);

  // The same without a copy: the view stays valid until the next call.
  bool next(std::string_view& piece);

  bool failed() const { return buffer_.failed(); }

 private:
  std::size_t max_piece_;
  DosInputBuffer buffer_;
  std::string scratch_;
};

}  // namespace platform
