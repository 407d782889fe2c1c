#pragma once
// The read window every DOS text reader shares: bytes of an open file read in large blocks, a
// Ctrl-Z ending the data for good, and the one line scan. The scan takes 64 bytes at a time and
// marks, one bit per byte, where a line can stop being plain: every '\n', and every CR not
// directly followed by '\n'. The lines of a word are then found by their bits, and the plain
// ones (no CR but one right before the '\n', short enough for one piece) are handed out in
// place; every other piece is cut character by character.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define KMX_WIDE_SCAN 1
#include <immintrin.h>
#endif

namespace platform {

// A set of two-byte beginnings, one bit for each of the 65536 pairs: the cheap tests of
// DosInputBuffer::plain_piece ask it about the first two bytes of a line with one load.
class BytePairSet {
 public:
  void insert(char first, char second) {
    const std::size_t pair = index(first, second);
    bits_[pair / 64] |= std::uint64_t{1} << (pair % 64);
  }
  bool contains(const char* bytes) const {
    const std::size_t pair = index(bytes[0], bytes[1]);
    return (bits_[pair / 64] >> (pair % 64)) & 1;
  }

 private:
  static std::size_t index(char first, char second) {
    return std::size_t{static_cast<unsigned char>(first)} << 8 | static_cast<unsigned char>(second);
  }
  std::uint64_t bits_[65536 / 64] = {};
};

class DosInputBuffer {
 public:
  // Reads from an open file descriptor, which it does not close.
  DosInputBuffer(int fd, std::size_t size);

  // Moves the unread rest to the front and reads behind it. False when nothing more came: the
  // end of the file, a Ctrl-Z read before, or a read error (failed() tells).
  bool fill();

  // Fills until at least want bytes are unread or nothing more comes.
  void fill_to(std::size_t want) {
    while (available() < want && fill()) {}
  }

  std::size_t available() const { return end_ - pos_; }
  // True once no more bytes will come behind the unread ones.
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }

  // Passes over nothing: every plain piece goes to keep.
  struct PassOverNone {
    bool operator()(const char*, std::size_t) const { return false; }
  };

  // The next piece for which keep(piece) holds, among those whose line makes one piece by
  // itself (up to and including its '\n', at most max_piece characters once the CR before the
  // '\n' is dropped, no other CR): a view into the window, valid until the next call. The others
  // of those are passed over. False when the next piece needs slow_piece, or at the end. The CR
  // of a CR LF is overwritten by the newline, which is allowed because those bytes are consumed.
  //
  // pass_over(first, raw) may tell cheaply, for a plain piece starting at first whose line is
  // raw bytes long with its CR and LF (the piece is as long or one shorter; six bytes readable),
  // that keep would reject it; it is then never given to keep. Words of 64 bytes whose lines
  // are all passed over go by without a branch per line, and runs of lines of one length with
  // a few block compares a line.
  template <typename Keep, typename PassOver = PassOverNone>
  bool plain_piece(std::string_view& piece, std::size_t max_piece, Keep&& keep, PassOver&& pass_over = {}) {
    for (;;) {
      fill_to(max_piece + 1);
      if (pos_ == end_) return false;
      if constexpr (!std::is_same_v<std::decay_t<PassOver>, PassOverNone>) pass_over_words(max_piece, pass_over);
      // Locals, since the compiler must assume the CR store below may change any member.
      char* const data = data_.data();
      const std::size_t end = end_;
      std::size_t pos = pos_;
      std::size_t word = pos / kWord;
      std::uint64_t stops = stops_in(data, end, word) & (~std::uint64_t{0} << (pos % kWord));
      bool moved = false;
      for (;;) {
        if (stops == 0 && moved && !std::is_same_v<std::decay_t<PassOver>, PassOverNone>) break;
        while (stops == 0 && (word + 1) * kWord <= pos + max_piece && (word + 1) * kWord < end) {
          stops = stops_in(data, end, ++word);
        }
        if (stops == 0) break;
        const std::size_t stop = word * kWord + static_cast<std::size_t>(std::countr_zero(stops));
        stops &= stops - 1;
        const bool cr_lf = stop > pos && data[stop - 1] == '\r';
        const std::size_t length = stop + 1 - pos - cr_lf;
        if (data[stop] != '\n' || length > max_piece) {
          pos_ = pos;
          return false;
        }
        const bool passed = pass_over(data + pos, stop + 1 - pos);
        if (cr_lf) data[stop - 1] = '\n';
        piece = std::string_view(data + pos, length);
        pos = stop + 1;
        moved = true;
        if (!passed && keep(piece)) {
          pos_ = pos;
          return true;
        }
      }
      pos_ = pos;
      if (moved) continue;
      // No line end in reach: a piece without one, or the data ran out before it.
      if (ended_ || available() > max_piece || !fill()) return false;
    }
  }

  // Cuts the next piece byte by byte into scratch: CRs dropped, up to and including '\n' or
  // max_piece characters. False when no character was left.
  bool slow_piece(std::string& scratch, std::size_t max_piece);

 private:
  static constexpr std::size_t kWord = 64;

  struct LineBytes {
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
  };

  // Bit i tells whether byte i of the 64 at block is a '\n', or a CR: with 16-byte compares,
  // which every x86-64 has.
  struct NarrowScan {
    static LineBytes line_bytes(const char* block) {
      LineBytes found;
#if defined(__SSE2__)
      const auto bits = [block](int quarter, char c) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * quarter));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
        return std::uint64_t{mask} << (16 * quarter);
      };
      found.lf = bits(0, '\n') | bits(1, '\n') | bits(2, '\n') | bits(3, '\n');
      found.cr = bits(0, '\r') | bits(1, '\r') | bits(2, '\r') | bits(3, '\r');
#else
      for (int i = 0; i < 64; ++i) {
        found.lf |= std::uint64_t{block[i] == '\n'} << i;
        found.cr |= std::uint64_t{block[i] == '\r'} << i;
      }
#endif
      return found;
    }
  };

#if defined(KMX_WIDE_SCAN)
  // The same with 32-byte compares, for the processors that have them (wide_scan_). Only code
  // compiled for them calls it: pass_over_words_wide.
  struct WideScan {
    [[gnu::target("avx2")]] static LineBytes line_bytes(const char* block) {
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
      const __m256i lf = _mm256_set1_epi8('\n');
      const __m256i cr = _mm256_set1_epi8('\r');
      const auto bits = [](int mask_low, int mask_high) {
        return std::uint64_t{static_cast<std::uint32_t>(mask_low)} |
               std::uint64_t{static_cast<std::uint32_t>(mask_high)} << 32;
      };
      return {
          bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)), _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))),
          bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)), _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)))};
    }
  };

  template <typename PassOver>
  [[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] void pass_over_words_wide(std::size_t max_piece,
                                                                                        PassOver& pass_over) {
    pass_over_words_by<WideScan>(max_piece, pass_over);
  }
#endif

  template <typename PassOver>
  void pass_over_words(std::size_t max_piece, PassOver& pass_over) {
#if defined(KMX_WIDE_SCAN)
    if (wide_scan_) {
      pass_over_words_wide(max_piece, pass_over);
      return;
    }
#endif
    pass_over_words_by<NarrowScan>(max_piece, pass_over);
  }

  // Moves the read position over whole words in which every line ends, is no longer than
  // max_piece with its CR and LF, and is passed over; each word's lines (up to four) are
  // tested together. Stops before the first word that needs a look line by line, and two
  // words before the end of the data.
  template <typename Scan, typename PassOver>
  void pass_over_words_by(std::size_t max_piece, PassOver& pass_over) {
    const char* const data = data_.data();
    const std::size_t end = end_;
    std::size_t pos = pos_;
    std::size_t word = pos / kWord;
    const std::uint64_t from_pos = ~std::uint64_t{0} << (pos % kWord);
    LineEnds ends = line_ends_in<Scan>(data, end, word);
    ends.lf &= from_pos;
    ends.lone_cr &= from_pos;
    std::size_t last = 0;  // raw lengths of the last two lines passed over
    std::size_t before_last = 1;
    while ((word + 2) * kWord <= end && ends.lone_cr == 0) {
      std::uint64_t lf = ends.lf;
      if (lf == 0 && (word + 1) * kWord > pos + max_piece) break;
      bool all_passed = true;
      std::size_t start = pos;
      const auto test_lines = [&](std::size_t lines) {
        for (std::size_t i = 0; i < lines; ++i) {
          const bool none = lf == 0;
          const std::size_t stop = word * kWord + static_cast<std::size_t>(std::countr_zero(lf));
          lf &= lf - 1;
          const std::size_t raw = stop + 1 - start;
          all_passed &= none | ((raw <= max_piece) & pass_over(data + start, raw));
          start = none ? start : stop + 1;
          before_last = none ? before_last : last;
          last = none ? last : raw;
        }
      };
      // Two lines fill a word of the entry form's lines; shorter lines take a second round.
      test_lines(2);
      if (lf != 0) test_lines(2);
      if (!all_passed || lf != 0) break;
      pos = start;
      // Two lines of one length in a row: most likely a file as the entry form writes it.
      if (last == before_last && last >= kShortestRun && last <= max_piece + 1) {
        const std::size_t after_run = pass_over_run(data, end, pos, last, pass_over);
        if (after_run != pos) {
          pos = after_run;
          word = pos / kWord;
          ends = line_ends_in<Scan>(data, end, word);
          ends.lf &= ~std::uint64_t{0} << (pos % kWord);
          ends.lone_cr &= ~std::uint64_t{0} << (pos % kWord);
          continue;
        }
      }
      ends = line_ends_in<Scan>(data, end, ++word);
    }
    pos_ = pos;
  }

  // A run needs lines long enough for one whole block of the search before their CR LF.
  static constexpr std::size_t kShortestRun = 18;

  // Passes over the lines of raw bytes each that end in CR LF, hold no other CR or LF and are
  // passed over, from pos on; returns where the run ends. Each line costs a few block compares
  // and no search for its end. Keeps the word scan's margin before the end of the data.
  template <typename PassOver>
  static std::size_t pass_over_run(const char* data, std::size_t end, std::size_t pos, std::size_t raw,
                                   PassOver& pass_over) {
    while (pos + raw + 2 * kWord <= end && data[pos + raw - 1] == '\n' && data[pos + raw - 2] == '\r' &&
           !has_line_byte(data + pos, raw - 2) && pass_over(data + pos, raw)) {
      pos += raw;
    }
    return pos;
  }

  // Whether one of the n bytes at p (16 <= n) is a CR or a '\n'; the last block overlaps.
  static bool has_line_byte(const char* p, std::size_t n) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const auto hits = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      return _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    };
    __m128i found = hits(n - 16);
    for (std::size_t at = 0; at + 16 < n; at += 16) found = _mm_or_si128(found, hits(at));
    return _mm_movemask_epi8(found) != 0;
#else
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] == '\n' || p[i] == '\r') return true;
    }
    return false;
#endif
  }

  // One bit per byte of the word: every '\n', and every CR not followed by '\n'. Bytes past the
  // end of the data are never marked; a CR last in the data is, since what follows it is not known.
  struct LineEnds {
    std::uint64_t lf;
    std::uint64_t lone_cr;
  };

  static std::uint64_t stops_in(const char* data, std::size_t end, std::size_t word) {
    const LineEnds ends = line_ends_in(data, end, word);
    return ends.lf | ends.lone_cr;
  }

  template <typename Scan = NarrowScan>
  static LineEnds line_ends_in(const char* data, std::size_t end, std::size_t word) {
    const char* block = data + word * kWord;
    LineBytes found = Scan::line_bytes(block);
    const std::size_t valid = end - word * kWord;
    if (valid < kWord) {
      const std::uint64_t inside = (std::uint64_t{1} << valid) - 1;
      found.lf &= inside;
      found.cr &= inside;
    }
    const bool lf_behind = valid > kWord && block[kWord] == '\n';
    const std::uint64_t lf_after = (found.lf >> 1) | (std::uint64_t{lf_behind} << (kWord - 1));
    return {found.lf, found.cr & ~lf_after};
  }

  int fd_;
  std::vector<char> data_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
#if defined(KMX_WIDE_SCAN)
  bool wide_scan_ = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#endif
};

}  // namespace platform
