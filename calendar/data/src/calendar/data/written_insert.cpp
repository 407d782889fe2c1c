#include "calendar/data/written_insert.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "calendar/data/records.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/files/written_text.hpp"

namespace calendar {

namespace {

constexpr std::size_t kMaxPiece = platform::DosTextReader::kMaxPiece;
// A piece and the CR LF behind it.
constexpr std::size_t kLookAhead = kMaxPiece + 2;

// The data file read in blocks, each checked as it arrives, and passed on to the writer up to
// a line start the caller names. The checked bytes stop at the first that is not written text;
// they stop as well at a line that outgrows the window before it ends (a long line without
// line end), since its bytes are kept until they are passed on.
class WrittenReader {
 public:
  WrittenReader(int fd, platform::DosTextWriter& out) : fd_(fd), out_(out), data_(kBlock) {}

  // Reads and checks another block behind the unread bytes; false when nothing more came.
  bool fill() {
    if (final()) return false;
    compact();
    if (end_ == data_.size()) {
      stop();  // the bytes kept fill the window
      return false;
    }
    for (;;) {
      const ssize_t n = ::read(fd_, data_.data() + end_, data_.size() - end_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed_ = true;
      if (n <= 0) {
        at_end_ = !failed_;
        // A CR last in the file has lost its line feed.
        if (at_end_ && last_ == '\r') stop();
        return false;
      }
      check(static_cast<std::size_t>(n));
      return true;
    }
  }

  // Whether no more written bytes will come.
  bool final() const { return at_end_ || broken_ || failed_; }
  bool failed() const { return failed_; }
  bool broken() const { return broken_; }
  // Behind the unread bytes that are written text: after a break, up to the line start before it.
  std::size_t available() const {
    if (!broken_) return end_;
    return line_start_ > offset(pos_) ? static_cast<std::size_t>(line_start_ - base_) : pos_;
  }
  // After the last line end among the written bytes; the end of the file once all are read.
  off_t written_end() const { return at_end_ && !broken_ ? offset(end_) : line_start_; }

  const char* data() const { return data_.data(); }
  std::size_t pos() const { return pos_; }
  off_t offset(std::size_t at) const { return base_ + static_cast<off_t>(at); }
  void advance(std::size_t n) { pos_ += n; }
  char byte_before(std::size_t at) const { return at > 0 ? data_[at - 1] : before_; }
  char last_byte() const { return last_; }
  // Passes over every byte read.
  void skip_all() { pos_ = end_; }

  // Hands the bytes up to the file offset upto to the writer; upto lies among the bytes read.
  void pass_on(off_t upto) {
    if (upto <= passed_) return;
    const auto from = static_cast<std::size_t>(passed_ - base_);
    out_.write_written(std::string_view(data_.data() + from, static_cast<std::size_t>(upto - passed_)));
    passed_ = upto;
  }
  off_t passed() const { return passed_; }

 private:
  static constexpr std::size_t kBlock = 256 * 1024;

  // Keeps the unread bytes and those not yet passed on.
  void compact() {
    const std::size_t keep = std::min(pos_, static_cast<std::size_t>(passed_ - base_));
    if (keep == 0) return;
    before_ = data_[keep - 1];
    std::memmove(data_.data(), data_.data() + keep, end_ - keep);
    base_ += static_cast<off_t>(keep);
    end_ -= keep;
    pos_ -= keep;
  }

  void check(std::size_t n) {
    const char* fresh = data_.data() + end_;
    const std::size_t good = platform::written_text_length(fresh, n, last_, scan_);
    note_line_start(fresh, good);
    if (good < n) {
      broken_ = true;
      n = good;
    }
    end_ += n;
    if (n > 0) last_ = fresh[n - 1];
  }

  void note_line_start(const char* bytes, std::size_t n) {
    const void* lf = ::memrchr(bytes, '\n', n);
    if (lf) line_start_ = offset(static_cast<std::size_t>(static_cast<const char*>(lf) - data_.data()) + 1);
  }

  // No more bytes count as written text from the last line start on.
  void stop() { broken_ = true; }

  int fd_;
  platform::DosTextWriter& out_;
  std::vector<char> data_;
  platform::LineScan scan_;
  off_t base_ = 0;       // the file offset of data_[0]
  std::size_t pos_ = 0;  // the first unread byte
  std::size_t end_ = 0;  // behind the last checked byte
  off_t line_start_ = 0;
  off_t passed_ = 0;    // the bytes before it went to the writer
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
  bool ends_line;
};
NextPiece next_piece(const char* p, std::size_t n) {
  const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::min(n, kLookAhead)));
  if (lf) {
    // Written text: the byte before the line feed is its CR.
    const auto content = static_cast<std::size_t>(lf - p) - 1;
    return content >= kMaxPiece ? NextPiece{kMaxPiece, kMaxPiece, false} : NextPiece{content, content + 2, true};
  }
  const std::size_t length = std::min(n, kMaxPiece);
  return {length, length, false};
}

// Where the record goes among the written pieces, if there: the pieces before it are passed
// on as far as their lines are whole.
std::optional<off_t> find_place(WrittenReader& in, std::string_view record) {
  off_t line_start = 0;
  for (;;) {
    if (in.available() < in.pos() + kLookAhead && !in.final()) {
      in.pass_on(line_start);
      in.fill();
      continue;
    }
    if (in.available() <= in.pos()) {
      in.pass_on(line_start);
      return std::nullopt;
    }
    const char* p = in.data() + in.pos();
    const NextPiece piece = next_piece(p, in.available() - in.pos());
    if (goes_after(record, std::string_view(p, piece.length))) {
      in.pass_on(line_start);
      return in.offset(in.pos());
    }
    in.advance(piece.bytes);
    if (piece.ends_line) line_start = in.offset(in.pos());
  }
}

void write_record(platform::DosTextWriter& writer, std::string_view record, bool line_open) {
  if (line_open) writer.write("\n");
  writer.write(record);
  writer.write("\n");
}

}  // namespace

WrittenInsert insert_into_written(int fd, platform::DosTextWriter& writer, std::string_view record) {
  WrittenInsert result;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    result.failed = true;
    return result;
  }
  WrittenReader in(fd, writer);
  const std::optional<off_t> place = find_place(in, record);
  if (place) {
    in.pass_on(*place);
    write_record(writer, record, *place > 0 && in.byte_before(in.pos()) != '\n');
    result.placed = true;
    // A break behind the place leaves the rest to the piece reader from a line start, or from
    // the place itself within its line: a piece starts there, and the reader cuts the same
    // pieces from it as from the start of the line.
    do {
      in.skip_all();
      in.pass_on(in.written_end());
    } while (in.fill());
    in.pass_on(in.written_end());
  } else if (!in.broken() && !in.failed()) {
    // Every byte is written text: the record goes at the end.
    in.skip_all();
    in.pass_on(in.written_end());
    write_record(writer, record, in.passed() > 0 && in.last_byte() != '\n');
    result.placed = true;
  }
  result.failed = in.failed();
  result.written = in.passed();
  result.at_end = !in.broken() && !in.failed();
  return result;
}

}  // namespace calendar
