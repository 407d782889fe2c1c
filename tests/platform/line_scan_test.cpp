// Every path of the line scan finds the very bits the plain path finds, on words crowded with
// the bytes the scan looks for; and the plain path finds what the bytes say.

#include "platform/text/line_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>

#include "tests/support/dos_reference.hpp"

namespace {

using platform::LineScan;

// Three words: one looked at and the bytes behind it that a look may read.
std::string crowded_words(std::mt19937& rng) {
  const std::string alphabet = "\n\n\n\r\r\x1A  0123456789a";
  std::string bytes(3 * LineScan::kWord, ' ');
  for (auto& c : bytes) c = alphabet[rng() % alphabet.size()];
  return bytes;
}

platform::YearSet years_outside(int first, int last) {
  platform::YearSet years;
  for (int year = 0; year < 100; ++year) {
    if (year < first || year > last) years.insert(year);
  }
  return years;
}

platform::YearSet years_except(std::initializer_list<int> kept) {
  platform::YearSet years;
  for (int year = 0; year < 100; ++year) {
    if (std::find(kept.begin(), kept.end(), year) == kept.end()) years.insert(year);
  }
  return years;
}

TEST(LineScan, EveryPathFindsTheBitsOfThePlainOne) {
  const LineScan plain(platform::ScanPath::plain);
  // The shapes the programs use, one whose kept years begin a decade, and years kept here and
  // there, which leave several decades passed over in part.
  const platform::LineSieve sieves[] = {{11, 4, years_outside(26, 50)},
                                        {10, 0, years_outside(26, 26)},
                                        {11, 4, years_outside(30, 49)},
                                        {10, 1, years_except({3, 17, 44, 45, 98})}};
  std::mt19937 rng(1995);
  for (const auto path : testsupport::supported_scan_paths()) {
    const LineScan scan(path);
    ASSERT_EQ(scan.path(), path);
    for (int round = 0; round < 3000; ++round) {
      const std::string bytes = crowded_words(rng);
      const char* word = bytes.data();
      const auto lines = scan.line_bytes(word);
      const auto expected = plain.line_bytes(word);
      ASSERT_EQ(lines.lf, expected.lf) << scan_path_name(path) << ", round " << round;
      ASSERT_EQ(lines.cr, expected.cr) << scan_path_name(path) << ", round " << round;
      std::uint64_t ends[2] = {};
      scan.line_ends(word, 2, ends);
      ASSERT_EQ(ends[0], expected.lf) << scan_path_name(path) << ", round " << round;
      ASSERT_EQ(ends[1], plain.line_bytes(word + LineScan::kWord).lf) << scan_path_name(path) << ", round " << round;
      for (const auto& sieve : sieves)
        ASSERT_EQ(scan.sieved_word(word, sieve), plain.sieved_word(word, sieve)) << scan_path_name(path);
      // From every place, so that the last block of a look falls anywhere.
      const std::size_t from = rng() % LineScan::kWord;
      for (std::size_t n = 0; n <= LineScan::kWord; ++n) {
        ASSERT_EQ(scan.holds_text(word + from, n), plain.holds_text(word + from, n))
            << scan_path_name(path) << ", " << n << " bytes from " << from;
        if (n >= 16) {
          ASSERT_EQ(scan.holds_stop_byte(word + from, n), plain.holds_stop_byte(word + from, n))
              << scan_path_name(path) << ", " << n << " bytes from " << from;
        }
      }
    }
  }
}

// The short test without a call reads two words of arithmetic: every byte value counts, the
// high ones and the controls too, and no byte behind the n.
TEST(LineScan, TheShortTextTestFindsWhatThePlainPathFinds) {
  const LineScan plain(platform::ScanPath::plain);
  const std::string alphabet = "  \r\n\x01\x0B\x1A!\x7F\x80\xA0\xE4\xFF";
  std::mt19937 rng(63);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(32, ' ');
    for (auto& c : bytes) c = rng() % 3 == 0 ? alphabet[rng() % alphabet.size()] : ' ';
    for (std::size_t n = 0; n <= 16; ++n)
      ASSERT_EQ(LineScan::holds_text_in_16(bytes.data(), n), plain.holds_text(bytes.data(), n))
          << "round " << round << ", " << n << " bytes";
  }
}

TEST(LineScan, ThePlainPathFindsWhatTheBytesSay) {
  const LineScan plain(platform::ScanPath::plain);
  std::string bytes(3 * LineScan::kWord, 'x');
  bytes[0] = '\n';
  bytes[5] = '\r';
  bytes[63] = '\r';
  bytes[64] = '\n';
  const auto found = plain.line_bytes(bytes.data());
  EXPECT_EQ(found.lf, std::uint64_t{1});
  EXPECT_EQ(found.cr, (std::uint64_t{1} << 5) | (std::uint64_t{1} << 63));

  struct Case {
    const char* what;
    std::string bytes;
    bool text;
    bool stop;
  };
  const Case cases[] = {
      {"blanks and line ends", std::string(20, ' ') + "\r\n", false, true},
      {"one letter among blanks", std::string(19, ' ') + "a\r\n", true, true},
      {"no line end", std::string(22, 'a'), true, false},
      {"Ctrl-Z", std::string(21, 'a') + "\x1A", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain.holds_text(c.bytes.data(), c.bytes.size()), c.text) << c.what;
    EXPECT_EQ(plain.holds_stop_byte(c.bytes.data(), c.bytes.size()), c.stop) << c.what;
  }

  // A line feed before a kept year is trouble, before a passed one not; a CR alone always is.
  const platform::LineSieve sieve(10, 0, years_outside(26, 26));
  const std::string lines = "\n2601010000" + std::string(40, 'x') + "\n9901010000\r" + std::string(80, 'x');
  const auto sieved = plain.sieved_word(lines.data(), sieve);
  EXPECT_EQ(sieved.lf, std::uint64_t{1} | (std::uint64_t{1} << 51));
  EXPECT_EQ(sieved.trouble, std::uint64_t{1} | (std::uint64_t{1} << 62));
}

}  // namespace
