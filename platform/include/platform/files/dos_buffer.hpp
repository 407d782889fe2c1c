#pragma once
// The read window every DOS text reader shares: bytes of an open file read in large blocks, a
// Ctrl-Z ending the data for good, and the lines the line scan (line_scan.hpp) finds. It takes
// 64 bytes at a time and marks, one bit per byte, where a line can stop being plain: every
// '\n', and every CR not directly followed by '\n'. The lines of a word are then found by
// their bits, and the plain ones (no CR but one right before the '\n', short enough for one
// piece) are handed out in place; every other piece is cut character by character. Readers
// with a LineSieve pass over whole words of lines without looking at one. A block is searched
// for the Ctrl-Z only where lines are looked at one by one; the words passed over whole are
// tested for it with the same compares that find their lines, so that most bytes are read once.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/text/line_scan.hpp"
#include "platform/text/line_sieve.hpp"

namespace platform {

class DosInputBuffer {
 public:
  // Reads from an open file descriptor, which it does not close.
  DosInputBuffer(int fd, std::size_t size, ScanPath path = best_scan_path());

  // Moves the unread rest to the front and reads behind it. False when nothing more came: the
  // end of the file, a Ctrl-Z found before, or a read error (failed() tells).
  bool fill();

  // Fills until at least want bytes are unread or nothing more comes.
  void fill_to(std::size_t want) {
    while (available() < want && fill()) {}
  }

  // Unread bytes; those not yet searched for a Ctrl-Z count in full.
  std::size_t available() const { return end_ - pos_; }
  // True once no more bytes will come behind the unread ones.
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }

  // Passes over nothing: every plain piece goes to keep.
  struct NoSieve {
    bool passes_over(const char*, std::size_t) const { return false; }
  };

  // The next piece for which keep(piece) holds, among those whose line makes one piece by
  // itself (up to and including its '\n', at most max_piece characters once the CR before the
  // '\n' is dropped, no other CR): a view into the window, valid until the next call. The others
  // of those are passed over. False when the next piece needs slow_piece, or at the end. The CR
  // of a CR LF is overwritten by the newline, which is allowed because those bytes are consumed.
  //
  // A LineSieve tells cheaply that keep would reject a line; a line it passes over is never
  // given to keep. Words of 64 bytes whose lines it all passes over go by with a few wide
  // compares and no look at a single line, and runs of lines of one length with a few block
  // compares a line.
  template <typename Keep, typename Sieve = NoSieve>
  bool plain_piece(std::string_view& piece, std::size_t max_piece, Keep&& keep, const Sieve& sieve = {}) {
    return take_plain_pieces(max_piece, keep, sieve, [&piece](std::string_view kept) {
      piece = kept;
      return false;
    });
  }

  // The same for many pieces in one call: each piece kept goes to take(piece), and the next is
  // looked for as long as take returns true. True when take returned false; false when the
  // next piece needs slow_piece, or at the end. A reader that wants many lines of a file this
  // way pays nothing a line for coming back to the place it left.
  template <typename Keep, typename Sieve, typename Take>
  bool take_plain_pieces(std::size_t max_piece, Keep&& keep, const Sieve& sieve, Take&& take) {
    constexpr bool sieved = !std::is_same_v<Sieve, NoSieve>;
    std::string_view piece;
    for (;;) {
      fill_to(max_piece + 1);
      if (pos_ == end_) return false;
      // After a kept line the next is most likely kept too: the word pass waits for a line the
      // sieve passes over, so that a file of lines that all need a look costs no word pass a line.
      if constexpr (sieved) {
        if (word_pass_due_) pos_ = scan_.pass_over_sieved(data_.data(), end_, pos_, max_piece, sieve);
      }
      // The lines looked at one by one lie within these bytes, or the data ends before.
      check_ahead(max_piece + 2 * kWord + 1);
      if (pos_ == end_) return false;
      // Locals, since the compiler must assume the CR store below may change any member.
      char* const data = data_.data();
      const LineScan scan = scan_;
      const std::size_t end = checked_;
      std::size_t pos = pos_;
      std::size_t word = pos / kWord;
      std::uint64_t stops =
          (word == cached_word_ && end == cached_end_ ? cached_stops_ : stops_in(scan, data, end, word)) &
          (~std::uint64_t{0} << (pos % kWord));
      bool moved = false;
      bool sieve_passed = false;
      // Two kept lines of one length, plain and ended by CR LF, most likely begin a run of them,
      // as the entry form writes a file: the next line of that length is then found by its last
      // two bytes and a few block compares instead of by the bits of its words.
      std::size_t run = 0;
      std::size_t last_kept = 0;
      bool in_run = false;  // the stops no longer tell the bytes from pos on
      for (;;) {
        std::size_t stop = 0;
        if (run != 0 && pos + run <= end && data[pos + run - 1] == '\n' && data[pos + run - 2] == '\r' &&
            !scan.holds_stop_byte(data + pos, run - 2)) {
          stop = pos + run - 1;
          in_run = true;
        } else {
          if (in_run) {
            word = pos / kWord;
            stops = stops_in(scan, data, end, word) & (~std::uint64_t{0} << (pos % kWord));
            in_run = false;
          }
          run = 0;
          if (stops == 0 && sieve_passed) break;
          while (stops == 0 && (word + 1) * kWord <= pos + max_piece && (word + 1) * kWord < end) {
            stops = stops_in(scan, data, end, ++word);
          }
          if (stops == 0) break;
          stop = word * kWord + static_cast<std::size_t>(std::countr_zero(stops));
          stops &= stops - 1;
        }
        const bool cr_lf = stop > pos && data[stop - 1] == '\r';
        const std::size_t length = stop + 1 - pos - cr_lf;
        if (data[stop] != '\n' || length > max_piece) {
          pos_ = pos;
          return false;
        }
        const std::size_t raw = stop + 1 - pos;
        const bool passed = sieve.passes_over(data + pos, raw);
        if (cr_lf) data[stop - 1] = '\n';
        piece = std::string_view(data + pos, length);
        pos = stop + 1;
        moved = true;
        sieve_passed = sieve_passed || passed;
        if (!passed && keep(piece)) {
          if (!take(piece)) {
            pos_ = pos;
            word_pass_due_ = sieve_passed;
            if (in_run) {
              forget_stops();
            } else {
              remember_stops(word, end, stops);
            }
            return true;
          }
          // Once a line was passed over, the word pass may go on from here.
          if (sieve_passed) break;
          run = cr_lf && raw >= kShortestRun && raw == last_kept ? raw : 0;
          last_kept = raw;
        } else {
          run = 0;
          last_kept = 0;
        }
      }
      if (in_run) forget_stops();
      pos_ = pos;
      word_pass_due_ = true;
      if (moved) continue;
      // No line end in reach: a piece without one, or the data ran out before it.
      if (ended_ || available() > max_piece || !fill()) return false;
    }
  }

  // Cuts the next piece byte by byte into scratch: CRs dropped, up to and including '\n' or
  // max_piece characters. False when no character was left.
  bool slow_piece(std::string& scratch, std::size_t max_piece);

 private:
  static constexpr std::size_t kWord = LineScan::kWord;
  static constexpr std::size_t kCheckBlock = 4096;
  // The shortest line of a run of kept lines: the block compares need 16 bytes before the CR LF.
  static constexpr std::size_t kShortestRun = 18;

  // Searches the unchecked bytes up to upto for a Ctrl-Z.
  void check_to(std::size_t upto);
  // Makes sure the next want bytes, as far as they were read, hold no Ctrl-Z: a Ctrl-Z found
  // among them ends the data there. Searches at least a block at a time.
  void check_ahead(std::size_t want) {
    if (checked_ < std::min(end_, pos_ + want)) check_to(std::min(end_, std::max(pos_ + want, checked_ + kCheckBlock)));
  }

  // The stops of a word not yet handed out, kept for the next call: most lines end in the word
  // the one before them ended in. Forgotten whenever the window's bytes move or change.
  void remember_stops(std::size_t word, std::size_t end, std::uint64_t stops) {
    cached_word_ = word;
    cached_end_ = end;
    cached_stops_ = stops;
  }
  void forget_stops() { cached_word_ = ~std::size_t{0}; }

  // One bit per byte of the word: every '\n', and every CR not followed by '\n'. Bytes past the
  // end of the data are never marked; a CR last in the data is, since what follows it is not known.
  static std::uint64_t stops_in(const LineScan& scan, const char* data, std::size_t end, std::size_t word) {
    const char* block = data + word * kWord;
    LineScan::LineBytes found = scan.line_bytes(block);
    const std::size_t valid = end - word * kWord;
    if (valid < kWord) {
      const std::uint64_t inside = (std::uint64_t{1} << valid) - 1;
      found.lf &= inside;
      found.cr &= inside;
    }
    const bool lf_behind = valid > kWord && block[kWord] == '\n';
    const std::uint64_t lf_after = (found.lf >> 1) | (std::uint64_t{lf_behind} << (kWord - 1));
    return found.lf | (found.cr & ~lf_after);
  }

  int fd_;
  std::vector<char> data_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t checked_ = 0;  // the bytes before it hold no Ctrl-Z
  bool ended_ = false;
  bool failed_ = false;
  std::size_t cached_word_ = ~std::size_t{0};
  std::size_t cached_end_ = 0;
  std::uint64_t cached_stops_ = 0;
  bool word_pass_due_ = true;  // whether plain_piece tries the sieve's word pass first
  LineScan scan_;
};

}  // namespace platform
