#pragma once
// The read window every DOS text reader shares: bytes of an open file read in large blocks, a
// Ctrl-Z ending the data for good, and the one line scan. The scan takes 64 bytes at a time and
// marks, one bit per byte, where a line can stop being plain: every '\n', and every CR not
// directly followed by '\n'. The lines of a word are then found by their bits, and the plain
// ones (no CR but one right before the '\n', short enough for one piece) are handed out in
// place; every other piece is cut character by character. Readers with a LineSieve pass over
// whole words of lines without looking at one. A block is searched for the Ctrl-Z only where
// lines are looked at one by one; the words passed over whole are tested for it with the same
// compares that find their lines, so that most bytes are read once.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/line_sieve.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define KMX_WIDE_SCAN 1
#include <immintrin.h>
#endif

namespace platform {

// How the line scan passes over whole words of lines that a LineSieve passes over: with 32- or
// 64-byte compares where the processor has them; without them the lines are tested one by one.
enum class WordScan { none, avx2, avx512 };

// The widest the processor running the program has.
WordScan best_word_scan();
// Whether this processor can run that scan.
bool supports(WordScan scan);

class DosInputBuffer {
 public:
  // Reads from an open file descriptor, which it does not close.
  DosInputBuffer(int fd, std::size_t size, WordScan scan = best_word_scan());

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
    constexpr bool sieved = !std::is_same_v<Sieve, NoSieve>;
    for (;;) {
      fill_to(max_piece + 1);
      if (pos_ == end_) return false;
      if constexpr (sieved) pass_over_words(max_piece, sieve);
      // The lines looked at one by one lie within these bytes, or the data ends before.
      check_ahead(max_piece + 2 * kWord + 1);
      if (pos_ == end_) return false;
      // Locals, since the compiler must assume the CR store below may change any member.
      char* const data = data_.data();
      const std::size_t end = checked_;
      std::size_t pos = pos_;
      std::size_t word = pos / kWord;
      std::uint64_t stops = stops_in(data, end, word) & (~std::uint64_t{0} << (pos % kWord));
      bool moved = false;
      for (;;) {
        if (stops == 0 && moved && sieved) break;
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
        const bool passed = sieve.passes_over(data + pos, stop + 1 - pos);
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
  static constexpr std::size_t kCheckBlock = 4096;

  // Searches the unchecked bytes up to upto for a Ctrl-Z.
  void check_to(std::size_t upto);
  // Makes sure the next want bytes, as far as they were read, hold no Ctrl-Z: a Ctrl-Z found
  // among them ends the data there. Searches at least a block at a time.
  void check_ahead(std::size_t want) {
    if (checked_ < std::min(end_, pos_ + want)) check_to(std::min(end_, std::max(pos_ + want, checked_ + kCheckBlock)));
  }

  // Bit i tells whether byte i of the 64 at block is a '\n', or a CR: with 16-byte compares,
  // which every x86-64 has.
  struct LineBytes {
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
  };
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

  // What the sieve finds in one word, one bit per byte: the line feeds, and the trouble: every
  // line feed whose next line the sieve would keep (its length aside), every CR not followed by
  // a line feed, and every Ctrl-Z. The bytes of the next line are read right where they stand,
  // behind the line feed, so that a word's bits need the first bytes of the next word too.
  struct WordLines {
    std::uint64_t lf;
    std::uint64_t trouble;
  };

#if defined(KMX_WIDE_SCAN)
  // Only code compiled for the wider compares calls these: pass_over_words_avx2/avx512.
  struct Avx2Sieve {
    struct Tables {
      __m256i tens_low, tens_high, ones_low, ones_high;
    };
    [[gnu::target("avx2")]] static Tables tables(const LineSieve::YearTables& t) {
      return {wide(t.tens_low), wide(t.tens_high), wide(t.ones_low), wide(t.ones_high)};
    }
    [[gnu::target("avx2")]] static __m256i wide(const std::uint8_t* table) {
      return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
    }
    [[gnu::target("avx2")]] static __m256i at(const char* p) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    // 0x30..0x39 move to 0x76..0x7F, the top of the signed bytes; every other byte lies below.
    [[gnu::target("avx2")]] static __m256i digits(__m256i bytes) {
      return _mm256_cmpgt_epi8(_mm256_add_epi8(bytes, _mm256_set1_epi8(0x46)), _mm256_set1_epi8(0x75));
    }
    [[gnu::target("avx2")]] static std::uint64_t mask_of(__m256i bytes) {
      return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
    }
    [[gnu::target("avx2")]] static WordLines word_lines(const char* block, const Tables& t, std::size_t place) {
      WordLines lines{0, 0};
      for (int half = 0; half < 2; ++half) {
        const char* p = block + 32 * half;
        const __m256i bytes = at(p);
        const __m256i tens = at(p + 1);
        const __m256i ones = at(p + 2);
        const __m256i lf = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
        const __m256i lone_cr = _mm256_andnot_si256(_mm256_cmpeq_epi8(tens, _mm256_set1_epi8('\n')),
                                                    _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
        const __m256i ctrl_z = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\x1A'));
        const __m256i hit = _mm256_or_si256(
            _mm256_and_si256(_mm256_shuffle_epi8(t.tens_low, tens), _mm256_shuffle_epi8(t.ones_low, ones)),
            _mm256_and_si256(_mm256_shuffle_epi8(t.tens_high, tens), _mm256_shuffle_epi8(t.ones_high, ones)));
        const __m256i passed_year = _mm256_andnot_si256(_mm256_cmpeq_epi8(hit, _mm256_setzero_si256()),
                                                        _mm256_and_si256(digits(tens), digits(ones)));
        const __m256i kept = _mm256_andnot_si256(passed_year, _mm256_and_si256(lf, digits(at(p + 1 + place))));
        const int shift = 32 * half;
        lines.lf |= mask_of(lf) << shift;
        lines.trouble |= mask_of(_mm256_or_si256(_mm256_or_si256(kept, lone_cr), ctrl_z)) << shift;
      }
      return lines;
    }
    // Whether one of the n bytes at p (16 <= n) is a CR, a '\n' or a Ctrl-Z; the last block overlaps.
    [[gnu::target("avx2")]] static bool has_stop_byte(const char* p, std::size_t n) {
      if (n < 32) return NarrowLines::has_stop_byte(p, n);
      __m256i found = stop_byte_hits(p + n - 32);
      for (std::size_t from = 0; from + 32 < n; from += 32) found = _mm256_or_si256(found, stop_byte_hits(p + from));
      return !_mm256_testz_si256(found, found);
    }
    [[gnu::target("avx2")]] static __m256i stop_byte_hits(const char* p) {
      const __m256i bytes = at(p);
      return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')),
                                             _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'))),
                             _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\x1A')));
    }
  };

  // The same 64 bytes at a time, each test a mask of the one before it.
  struct Avx512Sieve {
    struct Tables {
      __m512i tens_low, tens_high, ones_low, ones_high;
    };
    [[gnu::target("avx512f,avx512bw")]] static Tables tables(const LineSieve::YearTables& t) {
      return {wide(t.tens_low), wide(t.tens_high), wide(t.ones_low), wide(t.ones_high)};
    }
    [[gnu::target("avx512f,avx512bw")]] static __m512i wide(const std::uint8_t* table) {
      // The zero-masking form: the plain one leaves the compiler seeing an undefined source.
      return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(table)));
    }
    // Of the bytes under mask, those that are digits.
    [[gnu::target("avx512f,avx512bw")]] static __mmask64 digits(__mmask64 mask, __m512i bytes) {
      return _mm512_mask_cmple_epu8_mask(mask, _mm512_sub_epi8(bytes, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
    }
    [[gnu::target("avx512f,avx512bw")]] static WordLines word_lines(const char* block, const Tables& t,
                                                                    std::size_t place) {
      const __m512i bytes = _mm512_loadu_si512(block);
      const __m512i tens = _mm512_loadu_si512(block + 1);
      const __m512i ones = _mm512_loadu_si512(block + 2);
      const __mmask64 lf = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'));
      const __mmask64 lone_cr = _mm512_mask_cmpneq_epi8_mask(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r')),
                                                             tens, _mm512_set1_epi8('\n'));
      const __m512i low =
          _mm512_and_si512(_mm512_shuffle_epi8(t.tens_low, tens), _mm512_shuffle_epi8(t.ones_low, ones));
      // low | (tens_high & ones_high)
      const __m512i hit = _mm512_ternarylogic_epi64(low, _mm512_shuffle_epi8(t.tens_high, tens),
                                                    _mm512_shuffle_epi8(t.ones_high, ones), 0xF8);
      const __mmask64 passed_year = _mm512_mask_test_epi8_mask(digits(digits(lf, tens), ones), hit, hit);
      const __mmask64 kept = digits(lf, _mm512_loadu_si512(block + 1 + place)) & ~passed_year;
      return {lf, kept | lone_cr | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\x1A'))};
    }
    // The 32-byte compares of a run's lines beat masked 64-byte ones here.
    [[gnu::target("avx2")]] static bool has_stop_byte(const char* p, std::size_t n) {
      return Avx2Sieve::has_stop_byte(p, n);
    }
  };

  [[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] void pass_over_words_avx2(std::size_t max_piece,
                                                                                        const LineSieve& sieve) {
    pass_over_words_by<Avx2Sieve>(max_piece, sieve);
  }
  [[gnu::target("avx512f,avx512bw,avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] void pass_over_words_avx512(
      std::size_t max_piece, const LineSieve& sieve) {
    pass_over_words_by<Avx512Sieve>(max_piece, sieve);
  }
#endif

  void pass_over_words(std::size_t max_piece, const LineSieve& sieve) {
#if defined(KMX_WIDE_SCAN)
    if (scan_ == WordScan::avx512) return pass_over_words_avx512(max_piece, sieve);
    if (scan_ == WordScan::avx2) return pass_over_words_avx2(max_piece, sieve);
#endif
    pos_ = pass_over_run<NarrowLines>(data_.data(), end_, pos_, max_piece, sieve);
  }

  // Moves the read position over the words of lines the sieve passes over, to the start of the
  // first line that may not be: one in a word with trouble, or where a line grows longer than
  // max_piece with its CR and LF. A short line counts as kept here; the test line by line passes
  // it over. The scan stops two words before the end of the data.
  template <typename Scan>
  void pass_over_words_by(std::size_t max_piece, const LineSieve& sieve) {
    const char* const data = data_.data();
    const std::size_t end = end_;
    std::size_t line_start = pass_over_run<Scan>(data, end, pos_, max_piece, sieve);
    pos_ = line_start;
    std::size_t word = line_start / kWord;
    // The first line has no line feed before it in the words looked at.
    if ((word + 2) * kWord > end || !sieve.passes_over(data + line_start, max_piece)) return;
    const typename Scan::Tables tables = Scan::tables(sieve.year_tables());
    const std::size_t place = sieve.digit_place();
    std::uint64_t from_start = ~std::uint64_t{0} << (line_start % kWord);
    for (; (word + 2) * kWord <= end; ++word) {
      const std::size_t base = word * kWord;
      const WordLines lines = Scan::word_lines(data + base, tables, place);
      const std::uint64_t lf = lines.lf & from_start;
      const std::size_t first_end = base + static_cast<std::size_t>(std::countr_zero(lf));
      if ((lines.trouble & from_start) != 0 || first_end + 1 - line_start > max_piece) break;
      const std::size_t after_last_end = base + kWord - static_cast<std::size_t>(std::countl_zero(lf));
      line_start = lf != 0 ? after_last_end : line_start;
      from_start = ~std::uint64_t{0};
    }
    pos_ = line_start;
  }

  // The line test of a run with 16-byte compares.
  struct NarrowLines {
    // Whether one of the n bytes at p (16 <= n) is a CR, a '\n' or a Ctrl-Z; the last block
    // overlaps.
    static bool has_stop_byte(const char* p, std::size_t n) {
#if defined(__SSE2__)
      const auto hits = [p](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\x1A')));
      };
      __m128i found = hits(n - 16);
      for (std::size_t at = 0; at + 16 < n; at += 16) found = _mm_or_si128(found, hits(at));
      return _mm_movemask_epi8(found) != 0;
#else
      for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\r' || p[i] == '\x1A') return true;
      }
      return false;
#endif
    }
  };

  // A run needs lines long enough for one whole block of the search before their CR LF.
  static constexpr std::size_t kShortestRun = 18;

  // From a line whose next line is as long: most likely a file as the entry form writes it. Passes
  // over the lines of that length that end in CR LF, hold no other CR, LF or Ctrl-Z and are passed
  // over by the sieve, from pos on; returns where the run ends. Each line costs a few block compares and no
  // search for its end. Keeps the word scan's margin before the end of the data.
  template <typename Scan>
  static std::size_t pass_over_run(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                                   const LineSieve& sieve) {
    const std::size_t reach = std::min(end - pos, max_piece + 1);
    const auto* first_lf = static_cast<const char*>(std::memchr(data + pos, '\n', reach));
    if (first_lf == nullptr) return pos;
    const auto raw = static_cast<std::size_t>(first_lf - (data + pos)) + 1;
    if (raw < kShortestRun || pos + 2 * raw + 2 * kWord > end || data[pos + 2 * raw - 1] != '\n') return pos;
    while (pos + raw + 2 * kWord <= end && data[pos + raw - 1] == '\n' && data[pos + raw - 2] == '\r' &&
           !Scan::has_stop_byte(data + pos, raw - 2) && sieve.passes_over(data + pos, raw)) {
      pos += raw;
    }
    return pos;
  }

  // One bit per byte of the word: every '\n', and every CR not followed by '\n'. Bytes past the
  // end of the data are never marked; a CR last in the data is, since what follows it is not known.
  static std::uint64_t stops_in(const char* data, std::size_t end, std::size_t word) {
    const char* block = data + word * kWord;
    LineBytes found = line_bytes(block);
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
  WordScan scan_;
};

}  // namespace platform
