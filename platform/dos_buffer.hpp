#pragma once
// The read window both DOS text readers share: bytes of an open file read in large blocks, a
// Ctrl-Z ending the data for good, and the character-by-character cut of a piece for the lines
// the fast paths do not take.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class DosInputBuffer {
 public:
  // Reads from an open file descriptor, which it does not close.
  DosInputBuffer(int fd, std::size_t size);

  // Moves the unread rest to the front and reads behind it. False when nothing more came: the
  // end of the file, a Ctrl-Z read before, or a read error (failed() tells).
  bool fill();

  // Fills until at least want bytes are unread or nothing more comes.
  void fill_to(std::size_t want) {
    while (available() < want && fill()) {
    }
  }

  char* unread() { return data_.data() + pos_; }
  std::size_t available() const { return end_ - pos_; }
  void consume(std::size_t n) { pos_ += n; }
  // True once no more bytes will come behind the unread ones.
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }

  // Cuts the next piece byte by byte into scratch: CRs dropped, up to and including '\n' or
  // max_piece characters. False when no character was left.
  bool slow_piece(std::string& scratch, std::size_t max_piece);

 private:
  int fd_;
  std::vector<char> data_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace platform
