#pragma once
// The one line scan of the program's text files: the bytes that end lines or make a line more
// than plain, found many at a time with the widest compares the processor has. Each way of
// comparing is a path; the plain path compares byte by byte, runs on every processor, and is
// what every wider path must agree with bit for bit. The readers only ever see bits, one per
// byte, and never a processor feature.
//
// The scan reads whole words behind the data it is given: a block scanned needs kReadBehind
// readable bytes behind its data (their values do not matter).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/text/line_sieve.hpp"

namespace platform {

// plain: one byte at a time; sse2: 16 bytes; avx2: 32 bytes, with the word pass of LineSieve
// lines; avx512: 64 bytes, the same.
enum class ScanPath { plain, sse2, avx2, avx512 };

// Every path, the plain one first.
std::span<const ScanPath> all_scan_paths();
// Whether the processor running the program can take this path.
bool supports(ScanPath path);
// The widest path the processor has, or the narrower one KMX_SCAN_PATH names.
ScanPath best_scan_path();
const char* scan_path_name(ScanPath path);

class LineScan {
 public:
  static constexpr std::size_t kWord = 64;
  static constexpr std::size_t kReadBehind = kWord;

  // A path the processor lacks falls back to the plain one.
  explicit LineScan(ScanPath path = best_scan_path());

  ScanPath path() const { return path_; }

  // Bit i tells whether byte i of the 64 at word is a '\n', or a CR.
  struct LineBytes {
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
  };
  LineBytes line_bytes(const char* word) const { return kernels_->line_bytes(word); }

  // The '\n' bits of each of the count words at data, into lf: many lines for one call.
  void line_ends(const char* data, std::size_t count, std::uint64_t* lf) const { kernels_->line_ends(data, count, lf); }

  // Whether one of the n bytes at p is something other than a blank, a CR or a '\n'.
  bool holds_text(const char* p, std::size_t n) const { return kernels_->holds_text(p, n); }

  // The same for n <= 16 bytes, with 16 readable at p: two words of plain arithmetic, cheaper
  // than a call for the last bytes of a short line.
  static bool holds_text_in_16(const char* p, std::size_t n) {
    std::uint64_t words[2];
    std::memcpy(words, p, sizeof words);
    const std::uint64_t first = text_bytes(words[0]) & bytes_below(n);
    const std::uint64_t second = text_bytes(words[1]) & bytes_below(n > 8 ? n - 8 : 0);
    return (first | second) != 0;
  }

  // Whether one of the n bytes at p (16 <= n) is a CR, a '\n' or a Ctrl-Z.
  bool holds_stop_byte(const char* p, std::size_t n) const { return kernels_->holds_stop_byte(p, n); }

  // What the sieve finds in one word, one bit per byte: the line feeds, and the trouble: every
  // line feed whose next line the sieve would keep (its length and its day aside), every CR
  // not followed by a line feed, and every Ctrl-Z. The bytes of the next line are read right where they stand,
  // behind the line feed, so that a word's bits need the first bytes of the next word too.
  struct SievedWord {
    std::uint64_t lf = 0;
    std::uint64_t trouble = 0;
    bool operator==(const SievedWord&) const = default;
  };
  SievedWord sieved_word(const char* word, const LineSieve& sieve) const { return kernels_->sieved_word(word, sieve); }

  // From pos, a line start, passes over the lines of data (end bytes, two words readable behind
  // them) that the sieve passes over, as long as none of them needs a look of its own: returns
  // the start of the first line that may not be passed over, one in a word with trouble, or
  // where a line grows longer than max_piece with its CR and LF. Stops two words before end.
  // The narrow paths pass over runs of lines of one length only; the wide ones whole words,
  // testing the day of a line only where the year test would keep it (and on 32-byte compares
  // the year too, of a line in a second decade passed over in part, which the programs' sieves
  // never have).
  std::size_t pass_over_sieved(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                               const LineSieve& sieve) const {
    return kernels_->pass_over_sieved(data, end, pos, max_piece, sieve);
  }

  // One path's way of doing each of the above.
  struct Kernels {
    LineBytes (*line_bytes)(const char* word);
    void (*line_ends)(const char* data, std::size_t count, std::uint64_t* lf);
    bool (*holds_text)(const char* p, std::size_t n);
    bool (*holds_stop_byte)(const char* p, std::size_t n);
    SievedWord (*sieved_word)(const char* word, const LineSieve& sieve);
    std::size_t (*pass_over_sieved)(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                                    const LineSieve& sieve);
  };

 private:
  static constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  // The top bit of each byte of v that is 0, and no other bit.
  static std::uint64_t zero_bytes(std::uint64_t v) { return ~(((v & kLowBits) + kLowBits) | v | kLowBits); }
  static std::uint64_t repeated(char c) { return 0x0101010101010101ULL * static_cast<unsigned char>(c); }
  // The top bit of each byte of the word that is neither a blank, a CR nor a '\n'.
  static std::uint64_t text_bytes(std::uint64_t word) {
    return ~(zero_bytes(word ^ repeated(' ')) | zero_bytes(word ^ repeated('\r')) | zero_bytes(word ^ repeated('\n'))) &
           ~kLowBits;
  }
  // The bits of a word's first n bytes (n may exceed 8), the first byte lowest in memory order.
  static std::uint64_t bytes_below(std::size_t n) {
    if (n >= 8) return ~std::uint64_t{0};
    return (std::uint64_t{1} << (8 * n)) - 1;
  }

  ScanPath path_;
  const Kernels* kernels_;
};

}  // namespace platform
