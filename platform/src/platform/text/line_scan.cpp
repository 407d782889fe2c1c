#include "platform/text/line_scan.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/text/ascii.hpp"

#if defined(__SSE2__)
#define KMX_SSE2_SCAN 1
#include <emmintrin.h>
#endif
// The wide paths fall back on the 16-byte compares for short stretches.
#if defined(KMX_SSE2_SCAN) && defined(__x86_64__) && defined(__GNUC__)
#define KMX_WIDE_SCAN 1
#include <immintrin.h>
#endif

namespace platform {
namespace {

using LineBytes = LineScan::LineBytes;
using SievedWord = LineScan::SievedWord;
using Kernels = LineScan::Kernels;
constexpr std::size_t kWord = LineScan::kWord;
constexpr char kCtrlZ = '\x1A';

bool is_stop_byte(char c) { return c == '\n' || c == '\r' || c == kCtrlZ; }
bool is_text_byte(char c) { return c != ' ' && c != '\r' && c != '\n'; }

// A run needs lines long enough for one whole block of the search before their CR LF.
constexpr std::size_t kShortestRun = 18;

// From a line whose next line is as long: most likely a file as the entry form writes it.
// Passes over the lines of that length that end in CR LF, hold no other CR, LF or Ctrl-Z and are
// passed over by the sieve, from pos on; returns where the run ends. Each line costs a few block
// compares and no search for its end. Keeps the word pass's margin before the end of the data.
template <bool (*holds_stop_byte)(const char*, std::size_t)>
std::size_t pass_over_run(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                          const LineSieve& sieve) {
  const std::size_t reach = std::min(end - pos, max_piece + 1);
  const auto* first_lf = static_cast<const char*>(std::memchr(data + pos, '\n', reach));
  if (first_lf == nullptr) return pos;
  const auto raw = static_cast<std::size_t>(first_lf - (data + pos)) + 1;
  if (raw < kShortestRun || pos + 2 * raw + 2 * kWord > end || data[pos + 2 * raw - 1] != '\n') return pos;
  while (pos + raw + 2 * kWord <= end && data[pos + raw - 1] == '\n' && data[pos + raw - 2] == '\r' &&
         !holds_stop_byte(data + pos, raw - 2) && sieve.passes_over(data + pos, raw)) {
    pos += raw;
  }
  return pos;
}

// The trouble of a word less the line feeds whose next lines the sieve passes over after all:
// those a wide path keeps on a look at their decade alone, and those the day test passes over.
// The line feeds left are few, and looked at one by one.
template <bool kTestsYears, bool kTestsDays>
std::uint64_t without_passed_lines(const char* word, const SievedWord& lines, const LineSieve& sieve) {
  std::uint64_t trouble = lines.trouble;
  for (std::uint64_t kept = trouble & lines.lf; kept != 0; kept &= kept - 1) {
    const int at = std::countr_zero(kept);
    const char* next_line = word + at + 1;
    if ((kTestsYears && sieve.passes_year(next_line)) || (kTestsDays && sieve.passes_day(next_line)))
      trouble &= ~(std::uint64_t{1} << at);
  }
  return trouble;
}

// Moves from pos over the words of lines the sieve passes over, to the start of the first line
// that may not be: one in a word with trouble, or where a line grows longer than max_piece with
// its CR and LF. A short line counts as kept here; the test line by line passes it over. Stops
// two words before the end of the data. Wide is the word's bits for one kind of compares.
template <typename Wide>
std::size_t pass_over_words(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                            const LineSieve& sieve) {
  std::size_t line_start = pass_over_run<Wide::holds_stop_byte>(data, end, pos, max_piece, sieve);
  std::size_t word = line_start / kWord;
  // The first line has no line feed before it in the words looked at.
  if ((word + 2) * kWord > end || !sieve.passes_over(data + line_start, max_piece)) return line_start;
  const typename Wide::Tables tables = Wide::tables(sieve.year_tables());
  const std::size_t place = sieve.digit_place();
  const bool tests_days = sieve.tests_days();
  std::uint64_t from_start = ~std::uint64_t{0} << (line_start % kWord);
  for (; (word + 2) * kWord <= end; ++word) {
    const std::size_t base = word * kWord;
    SievedWord lines = Wide::sieved_word(data + base, tables, place);
    lines.trouble &= from_start;
    if (lines.trouble != 0 && (tests_days || !Wide::kExactYears))
      lines.trouble = without_passed_lines<!Wide::kExactYears, true>(data + base, lines, sieve);
    const std::uint64_t lf = lines.lf & from_start;
    const std::size_t first_end = base + static_cast<std::size_t>(std::countr_zero(lf));
    if (lines.trouble != 0 || first_end + 1 - line_start > max_piece) break;
    const std::size_t after_last_end = base + kWord - static_cast<std::size_t>(std::countl_zero(lf));
    line_start = lf != 0 ? after_last_end : line_start;
    from_start = ~std::uint64_t{0};
  }
  return line_start;
}

// ---- The plain path: the reference of every other.

namespace plain {

LineBytes line_bytes(const char* word) {
  LineBytes found;
  for (std::size_t i = 0; i < kWord; ++i) {
    found.lf |= std::uint64_t{word[i] == '\n'} << i;
    found.cr |= std::uint64_t{word[i] == '\r'} << i;
  }
  return found;
}

void line_ends(const char* data, std::size_t count, std::uint64_t* lf) {
  for (std::size_t w = 0; w < count; ++w) lf[w] = line_bytes(data + w * kWord).lf;
}

bool holds_text(const char* p, std::size_t n) { return std::any_of(p, p + n, is_text_byte); }

bool holds_stop_byte(const char* p, std::size_t n) { return std::any_of(p, p + n, is_stop_byte); }

bool passes_year(const LineSieve::YearTables& t, char tens, char ones) {
  if (!is_digit(tens) || !is_digit(ones)) return false;
  const auto ten = static_cast<std::size_t>(tens - '0');
  const auto one = static_cast<std::size_t>(ones - '0');
  return ((t.tens_low[ten] & t.ones_low[one]) | (t.tens_high[ten] & t.ones_high[one])) != 0;
}

SievedWord sieved_word(const char* word, const LineSieve& sieve) {
  SievedWord found;
  const LineSieve::YearTables& tables = sieve.year_tables();
  for (std::size_t i = 0; i < kWord; ++i) {
    const char* at = word + i;
    const bool lf = at[0] == '\n';
    const bool lone_cr = at[0] == '\r' && at[1] != '\n';
    const bool kept = lf && is_digit(at[1 + sieve.digit_place()]) && !passes_year(tables, at[1], at[2]);
    found.lf |= std::uint64_t{lf} << i;
    found.trouble |= std::uint64_t{kept || lone_cr || at[0] == kCtrlZ} << i;
  }
  return found;
}

std::size_t pass_over_sieved(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                             const LineSieve& sieve) {
  return pass_over_run<holds_stop_byte>(data, end, pos, max_piece, sieve);
}

constexpr Kernels kKernels{line_bytes, line_ends, holds_text, holds_stop_byte, sieved_word, pass_over_sieved};

}  // namespace plain

// ---- 16-byte compares, which every x86-64 has.

#if defined(KMX_SSE2_SCAN)
namespace sse2 {

__m128i at(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i equal(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
std::uint32_t mask_of(__m128i bytes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)); }

LineBytes line_bytes(const char* word) {
  LineBytes found;
  for (std::size_t quarter = 0; quarter < 4; ++quarter) {
    const __m128i bytes = at(word + 16 * quarter);
    found.lf |= std::uint64_t{mask_of(equal(bytes, '\n'))} << (16 * quarter);
    found.cr |= std::uint64_t{mask_of(equal(bytes, '\r'))} << (16 * quarter);
  }
  return found;
}

void line_ends(const char* data, std::size_t count, std::uint64_t* lf) {
  for (std::size_t w = 0; w < count; ++w) {
    const char* word = data + w * kWord;
    std::uint64_t found = 0;
    for (std::size_t quarter = 0; quarter < 4; ++quarter)
      found |= std::uint64_t{mask_of(equal(at(word + 16 * quarter), '\n'))} << (16 * quarter);
    lf[w] = found;
  }
}

// Reads whole blocks of 16: up to 15 bytes behind the n.
bool holds_text(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i bytes = at(p + i);
    std::uint32_t text =
        ~mask_of(_mm_or_si128(_mm_or_si128(equal(bytes, ' '), equal(bytes, '\r')), equal(bytes, '\n')));
    if (n - i < 16) text &= (std::uint32_t{1} << (n - i)) - 1;
    if ((text & 0xFFFFU) != 0) return true;
  }
  return false;
}

// The last block overlaps the one before it, so that no byte behind the n is read.
bool holds_stop_byte(const char* p, std::size_t n) {
  const auto hits = [p](std::size_t from) {
    const __m128i bytes = at(p + from);
    return _mm_or_si128(_mm_or_si128(equal(bytes, '\n'), equal(bytes, '\r')), equal(bytes, kCtrlZ));
  };
  __m128i found = hits(n - 16);
  for (std::size_t from = 0; from + 16 < n; from += 16) found = _mm_or_si128(found, hits(from));
  return mask_of(found) != 0;
}

std::size_t pass_over_sieved(const char* data, std::size_t end, std::size_t pos, std::size_t max_piece,
                             const LineSieve& sieve) {
  return pass_over_run<holds_stop_byte>(data, end, pos, max_piece, sieve);
}

// Without byte shuffles the year tables cannot be looked up 16 at a time: no word pass here.
constexpr Kernels kKernels{line_bytes, line_ends, holds_text, holds_stop_byte, plain::sieved_word, pass_over_sieved};

}  // namespace sse2
#endif

// ---- 32- and 64-byte compares, taken where the processor running the program has them.

#if defined(KMX_WIDE_SCAN)
namespace avx2 {

// A line feed's next line is kept here unless its year is in a decade passed over whole or in
// the one decade passed over in part that the tables spell out (LineSieve::YearTables); the years of any other decade
// passed over in part are settled line by line. The bytes of a line looked at are read where
// they stand.
struct Wide {
  static constexpr bool kExactYears = false;
  struct Tables {
    __m256i decade, ones;
  };
  [[gnu::target("avx2")]] static __m256i wide(const std::uint8_t* table) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
  }
  [[gnu::target("avx2")]] static Tables tables(const LineSieve::YearTables& t) {
    return {wide(t.decade), wide(t.ones)};
  }
  [[gnu::target("avx2")]] static __m256i at(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  [[gnu::target("avx2")]] static __m256i equal(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
  }
  // 0x30..0x39 move to 0x76..0x7F, the top of the signed bytes; every other byte lies below.
  [[gnu::target("avx2")]] static __m256i digits(__m256i bytes) {
    return _mm256_cmpgt_epi8(_mm256_add_epi8(bytes, _mm256_set1_epi8(0x46)), _mm256_set1_epi8(0x75));
  }
  [[gnu::target("avx2")]] static std::uint64_t mask_of(__m256i bytes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  }
  // A digit d becomes 0x70 + d, a table index of d; every other byte an index of 10 to 15 or
  // one with the top bit, which look up zero.
  [[gnu::target("avx2")]] static __m256i digit_index(__m256i bytes) {
    return _mm256_adds_epu8(_mm256_xor_si256(bytes, _mm256_set1_epi8('0')), _mm256_set1_epi8(0x70));
  }
  // The places whose two bytes are the digits of a year passed over.
  [[gnu::target("avx2")]] static __m256i passed_years(const Tables& t, __m256i tens, __m256i ones) {
    const __m256i sum = _mm256_add_epi8(_mm256_shuffle_epi8(t.decade, digit_index(tens)),
                                        _mm256_shuffle_epi8(t.ones, digit_index(ones)));
    return _mm256_cmpgt_epi8(sum, _mm256_set1_epi8(2));
  }
  [[gnu::target("avx2")]] static SievedWord sieved_word(const char* word, const Tables& t, std::size_t place) {
    SievedWord lines;
    for (int half = 0; half < 2; ++half) {
      const char* p = word + 32 * half;
      const __m256i bytes = at(p);
      const __m256i tens = at(p + 1);
      const __m256i lf = equal(bytes, '\n');
      const __m256i lone_cr = _mm256_andnot_si256(equal(tens, '\n'), equal(bytes, '\r'));
      const __m256i kept =
          _mm256_andnot_si256(passed_years(t, tens, at(p + 2)), _mm256_and_si256(lf, digits(at(p + 1 + place))));
      const int shift = 32 * half;
      lines.lf |= mask_of(lf) << shift;
      lines.trouble |= mask_of(_mm256_or_si256(_mm256_or_si256(kept, lone_cr), equal(bytes, kCtrlZ))) << shift;
    }
    return lines;
  }
  [[gnu::target("avx2")]] static __m256i stop_byte_hits(const char* p) {
    const __m256i bytes = at(p);
    return _mm256_or_si256(_mm256_or_si256(equal(bytes, '\n'), equal(bytes, '\r')), equal(bytes, kCtrlZ));
  }
  // The last block overlaps the one before it, so that no byte behind the n is read.
  [[gnu::target("avx2")]] static bool holds_stop_byte(const char* p, std::size_t n) {
    if (n < 32) return sse2::holds_stop_byte(p, n);
    __m256i found = stop_byte_hits(p + n - 32);
    for (std::size_t from = 0; from + 32 < n; from += 32) found = _mm256_or_si256(found, stop_byte_hits(p + from));
    return !_mm256_testz_si256(found, found);
  }
};

[[gnu::target("avx2,bmi,bmi2")]] SievedWord sieved_word(const char* word, const LineSieve& sieve) {
  SievedWord lines = Wide::sieved_word(word, Wide::tables(sieve.year_tables()), sieve.digit_place());
  lines.trouble = without_passed_lines<true, false>(word, lines, sieve);
  return lines;
}

[[gnu::target("avx2")]] void line_ends(const char* data, std::size_t count, std::uint64_t* lf) {
  for (std::size_t w = 0; w < count; ++w) {
    const char* word = data + w * kWord;
    lf[w] = Wide::mask_of(Wide::equal(Wide::at(word), '\n')) |
            (Wide::mask_of(Wide::equal(Wide::at(word + 32), '\n')) << 32);
  }
}

[[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] std::size_t pass_over_sieved(
    const char* data, std::size_t end, std::size_t pos, std::size_t max_piece, const LineSieve& sieve) {
  return pass_over_words<Wide>(data, end, pos, max_piece, sieve);
}

// The lines are found 16 bytes at a time: the 32-byte compares gain nothing on a single word.
constexpr Kernels kKernels{sse2::line_bytes,      line_ends,   sse2::holds_text,
                           Wide::holds_stop_byte, sieved_word, pass_over_sieved};

}  // namespace avx2

namespace avx512 {

// The same 64 bytes at a time, each test a mask of the one before it: the whole year test
// costs a few look-ups here.
struct Wide {
  static constexpr bool kExactYears = true;
  struct Tables {
    __m512i tens_low, tens_high, ones_low, ones_high;
  };
  [[gnu::target("avx512f,avx512bw")]] static __m512i wide(const std::uint8_t* table) {
    // The zero-masking form: the plain one leaves the compiler seeing an undefined source.
    return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(table)));
  }
  [[gnu::target("avx512f,avx512bw")]] static Tables tables(const LineSieve::YearTables& t) {
    return {wide(t.tens_low), wide(t.tens_high), wide(t.ones_low), wide(t.ones_high)};
  }
  // Of the bytes under mask, those that are digits.
  [[gnu::target("avx512f,avx512bw")]] static __mmask64 digits(__mmask64 mask, __m512i bytes) {
    return _mm512_mask_cmple_epu8_mask(mask, _mm512_sub_epi8(bytes, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
  }
  [[gnu::target("avx512f,avx512bw")]] static SievedWord sieved_word(const char* word, const Tables& t,
                                                                    std::size_t place) {
    const __m512i bytes = _mm512_loadu_si512(word);
    const __m512i tens = _mm512_loadu_si512(word + 1);
    const __m512i ones = _mm512_loadu_si512(word + 2);
    const __mmask64 lf = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'));
    const __mmask64 lone_cr = _mm512_mask_cmpneq_epi8_mask(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r')), tens,
                                                           _mm512_set1_epi8('\n'));
    const __m512i low = _mm512_and_si512(_mm512_shuffle_epi8(t.tens_low, tens), _mm512_shuffle_epi8(t.ones_low, ones));
    // low | (tens_high & ones_high)
    const __m512i hit = _mm512_ternarylogic_epi64(low, _mm512_shuffle_epi8(t.tens_high, tens),
                                                  _mm512_shuffle_epi8(t.ones_high, ones), 0xF8);
    const __mmask64 passed_year = _mm512_mask_test_epi8_mask(digits(digits(lf, tens), ones), hit, hit);
    const __mmask64 kept = digits(lf, _mm512_loadu_si512(word + 1 + place)) & ~passed_year;
    return {lf, kept | lone_cr | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kCtrlZ))};
  }
  // The 32-byte compares of a run's lines beat masked 64-byte ones here.
  [[gnu::target("avx2")]] static bool holds_stop_byte(const char* p, std::size_t n) {
    return avx2::Wide::holds_stop_byte(p, n);
  }
};

[[gnu::target("avx512f,avx512bw")]] SievedWord sieved_word(const char* word, const LineSieve& sieve) {
  return Wide::sieved_word(word, Wide::tables(sieve.year_tables()), sieve.digit_place());
}

[[gnu::target("avx512f,avx512bw")]] void line_ends(const char* data, std::size_t count, std::uint64_t* lf) {
  for (std::size_t w = 0; w < count; ++w)
    lf[w] = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(data + w * kWord), _mm512_set1_epi8('\n'));
}

[[gnu::target("avx512f,avx512bw,avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] std::size_t pass_over_sieved(
    const char* data, std::size_t end, std::size_t pos, std::size_t max_piece, const LineSieve& sieve) {
  return pass_over_words<Wide>(data, end, pos, max_piece, sieve);
}

constexpr Kernels kKernels{sse2::line_bytes,      line_ends,   sse2::holds_text,
                           Wide::holds_stop_byte, sieved_word, pass_over_sieved};

}  // namespace avx512
#endif

const Kernels& kernels_of(ScanPath path) {
  switch (supports(path) ? path : ScanPath::plain) {
    case ScanPath::plain: break;
#if defined(KMX_SSE2_SCAN)
    case ScanPath::sse2: return sse2::kKernels;
#endif
#if defined(KMX_WIDE_SCAN)
    case ScanPath::avx2: return avx2::kKernels;
    case ScanPath::avx512: return avx512::kKernels;
#endif
    default: break;
  }
  return plain::kKernels;
}

// Every x86-64 has the 16-byte compares; the wider ones are asked of the processor running the
// program.
constexpr bool sse2_built() {
#if defined(KMX_SSE2_SCAN)
  return true;
#else
  return false;
#endif
}

bool runs_avx2() {
#if defined(KMX_WIDE_SCAN)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

bool runs_avx512() {
#if defined(KMX_WIDE_SCAN)
  return runs_avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

constexpr std::array kAllPaths{ScanPath::plain, ScanPath::sse2, ScanPath::avx2, ScanPath::avx512};

}  // namespace

std::span<const ScanPath> all_scan_paths() { return kAllPaths; }

bool supports(ScanPath path) {
  switch (path) {
    case ScanPath::plain: return true;
    case ScanPath::sse2: return sse2_built();
    case ScanPath::avx2: return runs_avx2();
    case ScanPath::avx512: return runs_avx512();
  }
  return false;
}

namespace {

ScanPath widest_supported_path() {
  return supports(ScanPath::avx512) ? ScanPath::avx512
         : supports(ScanPath::avx2) ? ScanPath::avx2
         : supports(ScanPath::sse2) ? ScanPath::sse2
                                    : ScanPath::plain;
}

// KMX_SCAN_PATH=avx2 (or plain, sse2) holds a program to narrower compares than the processor
// has, so that the speed of a processor without the wider ones can be shown on this one; a
// name the processor cannot take, or none, leaves the widest.
ScanPath chosen_scan_path() {
  const char* const wanted = std::getenv("KMX_SCAN_PATH");
  if (wanted == nullptr) return widest_supported_path();
  for (const ScanPath path : kAllPaths) {
    if (std::string_view(wanted) == scan_path_name(path) && supports(path)) return path;
  }
  return widest_supported_path();
}

}  // namespace

ScanPath best_scan_path() {
  static const ScanPath best = chosen_scan_path();
  return best;
}

const char* scan_path_name(ScanPath path) {
  switch (path) {
    case ScanPath::plain: return "plain";
    case ScanPath::sse2: return "sse2";
    case ScanPath::avx2: return "avx2";
    case ScanPath::avx512: return "avx512";
  }
  return "?";
}

LineScan::LineScan(ScanPath path) : path_(supports(path) ? path : ScanPath::plain), kernels_(&kernels_of(path)) {}

}  // namespace platform
