#pragma once
// Reading DOS text files as the originals did: CR bytes are dropped, a Ctrl-Z ends the file,
// and each read delivers at most 78 characters including the newline, so that a longer line
// arrives in pieces, each handled as a line of its own. Only the last piece of a file may end
// without a newline; every other piece either ends with '\n' or holds exactly max_piece
// characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/dos_buffer.hpp"

namespace platform {

class DosTextReader {
 public:
  static constexpr std::size_t kMaxPiece = 78;
  static constexpr std::size_t kBufferSize = 128 * 1024;

  // Reads from an open file descriptor; the reader does not close it. The buffer grows to hold
  // a few pieces whatever buffer_size asks for.
  explicit DosTextReader(int fd, std::size_t max_piece = kMaxPiece, std::size_t buffer_size = kBufferSize,
                         ScanPath path = best_scan_path());

  // The next piece: up to and including '\n', or up to max_piece characters, or the rest of the
  // file. False at the end of the file (or at a Ctrl-Z); after a read error, once the bytes read
  // before it are handed out, and failed() tells the two apart.
  bool next(std::string& piece);

  // The same without a copy: the view stays valid until the next call.
  bool next(std::string_view& piece) {
    if (buffer_.plain_piece(piece, max_piece_, [](std::string_view) { return true; })) return true;
    return next_slow(piece);
  }

  // The next piece for which keep(piece) holds; false at the end of the file. The sieve is the
  // cheap test of DosInputBuffer::plain_piece: it passes over plain pieces that keep would
  // reject, mostly whole words of them at a time.
  template <typename Keep>
  bool next_where(std::string_view& piece, Keep&& keep, const LineSieve& sieve) {
    for (;;) {
      if (buffer_.plain_piece(piece, max_piece_, keep, sieve)) return true;
      if (!next_slow(piece)) return false;
      if (keep(piece)) return true;
    }
  }

  // Each piece for which keep(piece) holds, in file order, to take(piece) as long as take
  // returns true; the view is valid during the call. The same pieces as next_where, without
  // leaving the read window between them.
  template <typename Keep, typename Take>
  void take_where(Keep&& keep, const LineSieve& sieve, Take&& take) {
    for (;;) {
      if (buffer_.take_plain_pieces(max_piece_, keep, sieve, take)) return;
      std::string_view piece;
      if (!next_slow(piece)) return;
      if (keep(piece) && !take(piece)) return;
    }
  }

  bool failed() const { return buffer_.failed(); }

 private:
  bool next_slow(std::string_view& piece) {
    const bool got = buffer_.slow_piece(scratch_, max_piece_);
    piece = scratch_;
    return got;
  }

  std::size_t max_piece_;
  DosInputBuffer buffer_;
  std::string scratch_;
};

}  // namespace platform
