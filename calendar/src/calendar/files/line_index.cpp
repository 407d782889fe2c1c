#include "calendar/files/line_index.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "calendar/data/records.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/ascii.hpp"

namespace calendar {
namespace {

constexpr std::size_t kMaxPiece = platform::DosTextReader::kMaxPiece;
constexpr char kCtrlZ = 0x1A;
// The piece's byte from which on blanks are left out of its entry.
constexpr std::size_t kPosition63 = 62;
// Bytes behind a read that the line-end scan may read (never used as data).
constexpr std::size_t kScanWord = platform::LineScan::kWord;
constexpr std::size_t kScanSlack = platform::LineScan::kReadBehind;
// Line ends are looked for in stretches of this many words, which stay in the cache while their
// lines are indexed.
constexpr std::size_t kWordsAtOnce = 64;
// Lines shorter than this are left out of runs: several of them share a word of line-feed bits,
// which a run would clear one line after another, each waiting for the one before.
constexpr std::size_t kShortestRun = 16;

// The last 16 bytes of the lines the editor writes, padded with blanks, when their text ends
// before position 63: one compare finds most lines without text there.
constexpr std::string_view kPaddedEnd = "              \r\n";
static_assert(kPaddedEnd.size() == kMaxPiece - kPosition63);

// The piece at the start of bytes when they hold it whole and it holds no Ctrl-Z and no CR but
// the one of a CR LF that ends it, as the editor's lines do; nullopt for any other piece.
std::optional<std::string> plain_piece(std::string_view bytes) {
  const void* lf = std::memchr(bytes.data(), '\n', std::min(bytes.size(), kMaxPiece + 1));
  std::size_t length = kMaxPiece;  // in bytes, a CR of its CR LF counted
  if (lf != nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
  } else if (bytes.size() < kMaxPiece) {
    return std::nullopt;
  }
  const bool cr_lf = lf != nullptr && length >= 2 && bytes[length - 2] == '\r';
  if (length - (cr_lf ? 1 : 0) > kMaxPiece) return std::nullopt;
  const std::size_t before_cr_lf = cr_lf ? length - 2 : length;
  if (std::memchr(bytes.data(), '\r', before_cr_lf) != nullptr ||
      std::memchr(bytes.data(), kCtrlZ, before_cr_lf) != nullptr)
    return std::nullopt;
  std::string piece(bytes.substr(0, before_cr_lf));
  if (cr_lf) piece += '\n';
  return piece;
}

// A line of a run, length bytes long (at most 78): whether the line-feed bits of the words from
// the one it starts in say it ends at its last byte and holds no line feed before it.
class RunLine {
 public:
  explicit RunLine(std::size_t length)
      : low_mask_(length >= 64 ? ~std::uint64_t{0} : bit(length) - 1),
        low_end_(length <= 64 ? bit(length - 1) : 0),
        high_mask_(length > 64 ? bit(length - 64) - 1 : 0),
        high_end_(length > 64 ? bit(length - 65) : 0),
        length_(length) {}

  std::size_t length() const { return length_; }

  // bits: the line feeds of the word the line starts in and of the two after it; at: the line's
  // first byte in its word.
  bool ends_there(const std::uint64_t* bits, std::size_t at) const {
    const std::uint64_t low = (bits[0] >> at) | (bits[1] << 1 << (63 - at));
    const std::uint64_t high = (bits[1] >> at) | (bits[2] << 1 << (63 - at));
    return ((low & low_mask_) == low_end_) & ((high & high_mask_) == high_end_);
  }

 private:
  static std::uint64_t bit(std::size_t i) { return std::uint64_t{1} << i; }

  std::uint64_t low_mask_, low_end_;    // of the line's first 64 bytes
  std::uint64_t high_mask_, high_end_;  // of the rest
  std::size_t length_;
};

bool is_text_byte(char c) { return c != ' ' && c != '\r' && c != '\n'; }

// Finds the digit-led pieces of the data a read at a time: the whole lines of a read on the line
// scan, the lines too long for one piece 78 characters at a time, and byte by byte the piece
// that a read leaves open, which the next read completes.
class PieceFinder {
 public:
  PieceFinder(const platform::LineScan& scan, platform::BlockArray64& starts) : scan_(scan), starts_(starts) {}

  // The count bytes at data, readable behind them as the scan needs, which stand at offset
  // `offset` of the data.
  void take(const char* data, std::size_t count, std::uint64_t offset) {
    data_ = data;
    count_ = count;
    offset_ = offset;
    std::size_t from = open_.bytes > 0 ? complete_open_piece() : 0;
    from = index_whole_lines(from);
    cut_bytes(cut_whole_pieces(from, count_), count_);
  }

  // The data ends: a piece still open ends with it.
  void finish() {
    if (open_.bytes > 0) close_open_piece();
  }

  std::size_t reaching_past_62() const { return reaching_past_62_; }
  bool appointment_seen() const { return appointment_seen_; }

 private:
  // A piece being cut byte by byte.
  struct OpenPiece {
    std::uint64_t start = 0;
    std::size_t bytes = 0;       // CRs included
    std::size_t characters = 0;  // CRs left out
    int digits = 0;              // leading digits, two at most; -1 once another character came first
    bool text_past_62 = false;
    std::array<char, kMaxPiece> text;  // its characters so far
  };

  // Returns where the whole lines end: the start of the line the read leaves open. What the
  // loop needs is held in locals: a start stored could otherwise be any of the members.
  std::size_t index_whole_lines(std::size_t from) {
    const char* const data = data_;
    const std::size_t count = count_;
    const std::uint64_t offset = offset_;
    std::size_t reaching = 0;
    std::size_t word = from / kScanWord * kScanWord;
    std::uint64_t unseen = ~std::uint64_t{0} << (from - word);
    std::array<std::uint64_t, kWordsAtOnce> newlines{};
    while (word < count) {
      const std::size_t words = std::min((count - word + kScanWord - 1) / kScanWord, kWordsAtOnce);
      scan_.line_ends(data + word, words, newlines.data());
      std::size_t last_length = 0;  // of the stretch's last line
      for (std::size_t i = 0; i < words; ++i, word += kScanWord) {
        std::uint64_t ends = newlines[i] & unseen;
        unseen = ~std::uint64_t{0};
        if (word + kScanWord > count) ends &= (std::uint64_t{1} << (count - word)) - 1;
        while (ends != 0) {
          const std::size_t line_end = word + static_cast<std::size_t>(std::countr_zero(ends)) + 1;
          ends &= ends - 1;
          last_length = line_end - from;
          // A line of at most 78 bytes is one piece whatever CRs it holds; longer ones are cut
          // by hand.
          if (last_length > kMaxPiece) [[unlikely]] {
            cut_long_line(from, line_end);
          } else if (starts_with_two_digits(data + from, last_length)) {
            reaching += index_line(data + from, offset + from, last_length);
          }
          from = line_end;
        }
      }
      // Looked for once a stretch, not after every line, which would cost the lines of any other
      // file their time: a run found goes on to the end of the read.
      if (last_length >= kShortestRun && last_length <= kMaxPiece && ends_in_cr_lf(data + from) &&
          from + last_length <= count && ends_in_cr_lf(data + from + last_length)) {
        from = index_run(from, last_length, reaching);
        word = from / kScanWord * kScanWord;
        unseen = ~std::uint64_t{0} << (from - word);
      }
    }
    reaching_past_62_ += reaching;
    return from;
  }

  // Indexes the digit-led line of length bytes at line, whole in the read and at most 78 bytes
  // long, which starts at `start` in the data; returns whether it may reach past position 62.
  bool index_line(const char* line, std::uint64_t start, std::size_t length) {
    const bool reaches = reaches_past_62(line, length);
    starts_.push_back(reaches ? start | DigitLedLines::kReachesPast62 : start);
    note_appointment(line, length);
    return reaches;
  }

  // After a line of length bytes ending in CR LF, most likely one of a file as the entry form
  // writes it: indexes the lines from `from` on that are as long and end in CR LF, found by their
  // last bytes with no search for their ends. Returns where they end. Not inlined: taken once a
  // stretch at most, it would only crowd the registers of the line loop that calls it.
  [[gnu::noinline]] std::size_t index_run(std::size_t from, std::size_t length, std::size_t& reaching) {
    const RunLine line(length);
    std::array<std::uint64_t, kWordsAtOnce + 2>& newlines = run_bits_;
    // The first stretch holds little more than one line, so that a run that is none costs
    // little; each next one is twice as long, up to the longest.
    std::size_t stretch = 4;
    for (;;) {
      const std::size_t first_word = from / kScanWord;
      const std::size_t words = std::min((count_ + kScanWord - 1) / kScanWord - first_word, stretch);
      scan_.line_ends(data_ + first_word * kScanWord, words, newlines.data());
      const std::size_t stretch_end = std::min((first_word + words) * kScanWord, count_);
      // The lines whose last bytes are a CR LF, each line feed's bit cleared: the stretch holds
      // no other line feed unless one of the lines holds one of its own, before which the run
      // then ends.
      const std::size_t base = first_word * kScanWord;
      std::size_t end = from;
      while (end + length <= stretch_end && ends_in_cr_lf(data_ + end + length)) {
        end += length;
        newlines[(end - 1 - base) / kScanWord] &= ~(std::uint64_t{1} << ((end - 1 - base) % kScanWord));
      }
      const bool whole = !any_bit(newlines.data(), base, from, end);
      if (!whole) {
        scan_.line_ends(data_ + base, words, newlines.data());
        end = first_with_line_feed(line, newlines.data(), base, from, end);
      }
      reaching += index_lines_of_run(from, end, length);
      // A run that fills its stretch goes on in the next one.
      const bool goes_on = whole && end + length > stretch_end && end + length <= count_;
      from = end;
      if (!goes_on) return from;
      stretch = std::min(2 * stretch, kWordsAtOnce);
    }
  }

  static bool ends_in_cr_lf(const char* line_end) { return line_end[-2] == '\r' && line_end[-1] == '\n'; }

  // Whether one of the bits [from, to) of the words from base on is set.
  static bool any_bit(const std::uint64_t* bits, std::size_t base, std::size_t from, std::size_t to) {
    if (from == to) return false;
    const std::size_t first = (from - base) / kScanWord;
    const std::size_t last = (to - 1 - base) / kScanWord;
    const std::uint64_t head = ~std::uint64_t{0} << ((from - base) % kScanWord);
    const std::uint64_t tail = ~std::uint64_t{0} >> (kScanWord - 1 - (to - 1 - base) % kScanWord);
    if (first == last) return (bits[first] & head & tail) != 0;
    std::uint64_t found = (bits[first] & head) | (bits[last] & tail);
    for (std::size_t w = first + 1; w < last; ++w) found |= bits[w];
    return found != 0;
  }

  // The start of the first line in [from, to) with a line feed before its last byte, or to.
  static std::size_t first_with_line_feed(const RunLine& line, const std::uint64_t* bits, std::size_t base,
                                          std::size_t from, std::size_t to) {
    for (; from < to; from += line.length())
      if (!line.ends_there(bits + (from - base) / kScanWord, (from - base) % kScanWord)) break;
    return from;
  }

  // Indexes the lines of length bytes in [from, to); returns how many may reach past position 62.
  // Once one of the pieces is an appointment line, the loop keeps all it needs in registers and
  // writes the starts in place: a function of its own, as the loop of the whole lines around it
  // would leave it too few.
  [[gnu::noinline]] std::size_t index_lines_of_run(std::size_t from, std::size_t to, std::size_t length) {
    const char* const data = data_;
    const std::uint64_t offset = offset_;
    std::size_t reaching = 0;
    for (; from < to && !appointment_seen_; from += length)
      if (starts_with_two_digits(data + from, length)) reaching += index_line(data + from, offset + from, length);
    while (from < to) {
      const std::span<std::uint64_t> room = starts_.room();
      std::uint64_t* out = room.data();
      std::uint64_t* const out_end = out + room.size();
      for (; from < to && out != out_end; from += length) {
        if (!starts_with_two_digits(data + from, length)) continue;
        const bool reaches = reaches_past_62(data + from, length);
        *out++ = reaches ? (offset + from) | DigitLedLines::kReachesPast62 : offset + from;
        reaching += reaches ? 1 : 0;
      }
      starts_.added(static_cast<std::size_t>(out - room.data()));
    }
    return reaching;
  }

  // Until one piece is an appointment line: whether the piece of these bytes, whole in the read,
  // is one. Fewer than 10 bytes hold too few characters.
  void note_appointment(const char* bytes, std::size_t count) {
    if (appointment_seen_ || count < 10) return;
    std::array<char, kMaxPiece> piece;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < count; ++i)
      if (bytes[i] != '\r') piece[characters++] = bytes[i];
    appointment_seen_ = is_appointment_line({piece.data(), characters});
  }

  void add(std::uint64_t start, bool reaches) {
    starts_.push_back(reaches ? start | DigitLedLines::kReachesPast62 : start);
    reaching_past_62_ += reaches ? 1 : 0;
  }

  static bool starts_with_two_digits(const char* line, std::size_t length) {
    if (length >= 2 && platform::is_digit(line[0]) && platform::is_digit(line[1])) return true;
    int digits = 0;
    for (std::size_t i = 0; i < length && digits < 2; ++i) {
      if (line[i] == '\r') continue;
      if (!platform::is_digit(line[i])) return false;
      ++digits;
    }
    return digits == 2;
  }

  // A line of at most 78 bytes, counted in bytes: the CRs a piece may hold before position 63
  // only move its characters to the left of where they are looked for, so nothing beyond 62 is
  // missed. Its last 16 bytes at most are looked at, reading behind the line: the read has room
  // behind its data.
  static bool reaches_past_62(const char* line, std::size_t length) {
    if (length <= kPosition63) return false;
    if (length == kMaxPiece && std::memcmp(line + kPosition63, kPaddedEnd.data(), kPaddedEnd.size()) == 0) return false;
    return platform::LineScan::holds_text_in_16(line + kPosition63, length - kPosition63);
  }

  // Returns where the open piece ends, or the read's end when it stays open.
  std::size_t complete_open_piece() {
    for (std::size_t i = 0; i < count_; ++i)
      if (cut_byte(i)) return i + 1;
    return count_;
  }

  void cut_long_line(std::size_t from, std::size_t line_end) {
    from = cut_whole_pieces(from, line_end);
    if (from < line_end) add_piece(from, line_end);
  }

  // Cuts pieces of 78 characters, CRs not counted, from [from, to) as long as one fits; returns
  // where the rest begins.
  std::size_t cut_whole_pieces(std::size_t from, std::size_t to) {
    while (to - from >= kMaxPiece) {
      const std::size_t end = end_of_whole_piece(from, to);
      if (end == 0) break;
      add_piece(from, end);
      from = end;
    }
    return from;
  }

  // 0 when [from, to) holds fewer than 78 characters.
  std::size_t end_of_whole_piece(std::size_t from, std::size_t to) const {
    if (std::memchr(data_ + from, '\r', kMaxPiece) == nullptr) return from + kMaxPiece;
    std::size_t characters = 0;
    for (std::size_t i = from; i < to; ++i)
      if (data_[i] != '\r' && ++characters == kMaxPiece) return i + 1;
    return 0;
  }

  // A piece of any length in bytes: the scan may read behind it, the read has room behind its
  // data.
  void add_piece(std::size_t from, std::size_t end) {
    if (!starts_with_two_digits(data_ + from, end - from)) return;
    add(offset_ + from,
        end - from > kPosition63 && scan_.holds_text(data_ + from + kPosition63, end - from - kPosition63));
    note_appointment(data_ + from, end - from);
  }

  void cut_bytes(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) cut_byte(i);
  }

  // The same rules as the whole lines', a byte at a time; true when the byte ends its piece.
  bool cut_byte(std::size_t i) {
    const char c = data_[i];
    if (open_.bytes == 0) {
      open_ = {};
      open_.start = offset_ + i;
    }
    if (open_.bytes >= kPosition63 && is_text_byte(c)) open_.text_past_62 = true;
    ++open_.bytes;
    if (c == '\r') return false;
    if (open_.digits >= 0 && open_.digits < 2) open_.digits = platform::is_digit(c) ? open_.digits + 1 : -1;
    open_.text[open_.characters++] = c;
    if (c != '\n' && open_.characters < kMaxPiece) return false;
    close_open_piece();
    return true;
  }

  void close_open_piece() {
    if (open_.digits == 2) {
      add(open_.start, open_.text_past_62);
      if (!appointment_seen_) appointment_seen_ = is_appointment_line({open_.text.data(), open_.characters});
    }
    open_ = {};
  }

  const platform::LineScan& scan_;
  platform::BlockArray64& starts_;
  const char* data_ = nullptr;
  std::size_t count_ = 0;
  std::uint64_t offset_ = 0;
  OpenPiece open_;
  // The line-feed bits of a run's stretch, two words more: a line's bits are read from three
  // words, those past the ones it spans only to be masked off.
  std::array<std::uint64_t, kWordsAtOnce + 2> run_bits_{};
  std::size_t reaching_past_62_ = 0;
  bool appointment_seen_ = false;
};

// Bytes in memory as a file that only this program sees.
platform::UniqueFd file_of_bytes(std::string_view bytes) {
  platform::UniqueFd fd(::memfd_create("kmx-lines", MFD_CLOEXEC));
  if (!fd.valid()) throw std::system_error(errno, std::generic_category(), "memfd_create");
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "write");
    written += static_cast<std::size_t>(n);
  }
  if (::lseek(fd.get(), 0, SEEK_SET) != 0) throw std::system_error(errno, std::generic_category(), "lseek");
  return fd;
}

}  // namespace

DigitLedLines::DigitLedLines(InputFile file, platform::ScanPath path)
    : file_(std::move(file)), scan_(path), window_(file_.fd()) {}

std::optional<DigitLedLines> DigitLedLines::load(const std::filesystem::path& path) {
  InputFile file(path);
  if (!file.is_open()) return std::nullopt;
  DigitLedLines lines(std::move(file), platform::best_scan_path());
  lines.read_all(kReadSize);
  return lines;
}

DigitLedLines DigitLedLines::of_bytes(std::string_view bytes, platform::ScanPath path, std::size_t read_size) {
  DigitLedLines lines(InputFile(file_of_bytes(bytes)), path);
  lines.read_all(read_size);
  return lines;
}

// One buffer for every read: fresh memory for each would have to be cleared by the system
// first, which costs more than the reading.
void DigitLedLines::read_all(std::size_t read_size) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(read_size + kScanSlack);
  PieceFinder finder(scan_, starts_);
  for (;;) {
    const ssize_t got = ::read(file_.fd(), buffer.get(), read_size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto count = static_cast<std::size_t>(got);
    const void* ctrl_z = std::memchr(buffer.get(), kCtrlZ, count);
    const std::size_t data = ctrl_z ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer.get()) : count;
    finder.take(buffer.get(), data, size_);
    size_ += data;
    if (ctrl_z) break;
  }
  finder.finish();
  reaching_past_62_ = finder.reaching_past_62();
  any_appointment_ = finder.appointment_seen();
}

bool DigitLedLines::any_may_reach_past_62(std::size_t from, std::size_t to) const {
  if (reaching_past_62_ == 0) return false;
  for (std::size_t i = from; i < to; ++i)
    if (may_reach_past_62(i)) return true;
  return false;
}

// Read as the index found it: the same rules from the same start give the same piece, cut off
// where the file now ends.
std::string DigitLedLines::piece(std::size_t index) const {
  std::uint64_t at = starts_[index] & ~kReachesPast62;
  std::string out;
  while (at < size_ && out.size() < kMaxPiece) {
    std::string_view bytes = window_.at(at);
    if (bytes.empty()) break;
    bytes = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size_ - at)));
    if (out.empty()) {
      if (auto plain = plain_piece(bytes)) return std::move(*plain);
    }
    for (const char c : bytes) {
      ++at;
      if (c == kCtrlZ) return out;
      if (c == '\r') continue;
      out += c;
      if (c == '\n' || out.size() == kMaxPiece) return out;
    }
  }
  return out;
}

}  // namespace calendar
