#include "calendar/data/insert_place.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/dos_text.hpp"
#include "platform/files/written_text.hpp"

namespace calendar {

bool goes_after(std::string_view record, std::string_view piece) {
  const std::string_view line = !piece.empty() && piece.back() == '\n' ? piece.substr(0, piece.size() - 1) : piece;
  const std::size_t common = std::min(line.size(), record.size());
  const int order = std::memcmp(line.data(), record.data(), common);
  if (order != 0) return order > 0;
  // Equal up to the shorter one: a record that has ended is smaller than the newline (10); one
  // that goes on is compared by its next character against the newline.
  if (line.size() >= record.size()) return true;
  return static_cast<unsigned char>(record[line.size()]) < '\n';
}

namespace {

constexpr std::size_t kMaxPiece = platform::DosTextReader::kMaxPiece;
// A piece and the CR LF behind it.
constexpr std::size_t kLookAhead = kMaxPiece + 2;

// The data file read in blocks, each checked as it arrives; the checked bytes stop at the
// first that is not written text.
class WrittenReader {
 public:
  explicit WrittenReader(int fd) : fd_(fd), data_(kBlock) {}

  // Reads and checks another block behind the unread bytes; false when nothing more came.
  bool fill() {
    if (final()) return false;
    compact();
    for (;;) {
      const ssize_t n = ::read(fd_, data_.data() + end_, data_.size() - end_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed_ = true;
      if (n <= 0) {
        at_end_ = !failed_;
        // A CR last in the file has lost its line feed.
        if (at_end_ && last_ == '\r') broken_ = true;
        return false;
      }
      check(static_cast<std::size_t>(n));
      return true;
    }
  }

  // Whether no more written bytes will come.
  bool final() const { return at_end_ || broken_ || failed_; }
  bool failed() const { return failed_; }
  // The written bytes: up to the last checked one, or up to the line start before a break.
  std::size_t available() const {
    if (!broken_) return end_;
    return line_start_ > base_ + static_cast<off_t>(pos_) ? static_cast<std::size_t>(line_start_ - base_) : pos_;
  }
  // Where the written text ends in the file: its end, or a line start.
  off_t written() const { return broken_ ? line_start_ : base_ + static_cast<off_t>(end_); }
  bool at_end() const { return at_end_ && !broken_; }

  const char* data() const { return data_.data(); }
  std::size_t pos() const { return pos_; }
  off_t offset(std::size_t at) const { return base_ + static_cast<off_t>(at); }
  void advance(std::size_t n) { pos_ += n; }
  char byte_before(std::size_t at) const { return at > 0 ? data_[at - 1] : before_; }
  char last_byte() const { return last_; }
  // Passes over every unread byte.
  void skip_all() { pos_ = end_; }

 private:
  static constexpr std::size_t kBlock = 256 * 1024;

  void compact() {
    if (pos_ == 0) return;
    before_ = data_[pos_ - 1];
    std::memmove(data_.data(), data_.data() + pos_, end_ - pos_);
    base_ += static_cast<off_t>(pos_);
    end_ -= pos_;
    pos_ = 0;
  }

  void check(std::size_t n) {
    const char* fresh = data_.data() + end_;
    const std::size_t good = platform::written_text_length(fresh, n, last_, scan_);
    note_line_starts(fresh, good);
    if (good < n) {
      broken_ = true;
      n = good;
    }
    end_ += n;
    if (n > 0) last_ = fresh[n - 1];
  }

  void note_line_starts(const char* bytes, std::size_t n) {
    const void* lf = ::memrchr(bytes, '\n', n);
    if (lf) line_start_ = offset(static_cast<std::size_t>(static_cast<const char*>(lf) - data_.data()) + 1);
  }

  int fd_;
  std::vector<char> data_;
  platform::LineScan scan_;
  off_t base_ = 0;       // the file offset of data_[0]
  std::size_t pos_ = 0;  // the first unread byte
  std::size_t end_ = 0;  // behind the last checked byte
  off_t line_start_ = 0;
  char before_ = '\0';  // the byte before data_[0]
  char last_ = '\0';    // the last byte checked
  bool at_end_ = false;
  bool broken_ = false;
  bool failed_ = false;
};

// The length of the next piece at p, of the n written bytes there (all of them when no more
// come), as the reader cuts it; how many bytes of the file it takes, its CR included.
struct NextPiece {
  std::size_t length;
  std::size_t bytes;
};
NextPiece next_piece(const char* p, std::size_t n) {
  const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::min(n, kLookAhead)));
  if (lf) {
    // Written text: the byte before the line feed is its CR.
    const auto content = static_cast<std::size_t>(lf - p) - 1;
    return content >= kMaxPiece ? NextPiece{kMaxPiece, kMaxPiece} : NextPiece{content, content + 2};
  }
  const std::size_t length = std::min(n, kMaxPiece);
  return {length, length};
}

// Finds the place among the written pieces; true when it was found.
bool place_among_pieces(WrittenReader& in, std::string_view record, WrittenStretch& stretch) {
  for (;;) {
    if (in.available() < in.pos() + kLookAhead && !in.final()) {
      in.fill();
      continue;
    }
    if (in.available() <= in.pos()) return false;
    const char* p = in.data() + in.pos();
    const NextPiece piece = next_piece(p, in.available() - in.pos());
    if (goes_after(record, std::string_view(p, piece.length))) {
      stretch.place = in.offset(in.pos());
      stretch.line_open = stretch.place > 0 && in.byte_before(in.pos()) != '\n';
      return true;
    }
    in.advance(piece.bytes);
  }
}

}  // namespace

WrittenStretch find_insert_place(int fd, std::string_view record) {
  WrittenStretch stretch;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    stretch.failed = true;
    return stretch;
  }
  WrittenReader in(fd);
  const bool placed = place_among_pieces(in, record, stretch);
  // The checked bytes behind the place are passed over only to find where they stop.
  if (placed) {
    do in.skip_all();
    while (in.fill());
  }
  stretch.failed = in.failed();
  stretch.written = in.written();
  stretch.at_end = in.at_end();
  // A break later in the line of the place hands that whole line to the piece reader.
  if (stretch.place && *stretch.place > stretch.written) stretch.place.reset();
  if (!stretch.place) stretch.line_open = stretch.at_end && stretch.written > 0 && in.last_byte() != '\n';
  return stretch;
}

}  // namespace calendar
