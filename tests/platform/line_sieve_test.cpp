// Reading through a sieve must hand out exactly the pieces the DOS reading rule gives and the
// keep test accepts, whichever way the scan passes over words and wherever an odd line stands
// among the many lines the sieve passes over.

#include "platform/text/line_sieve.hpp"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/files/dos_text.hpp"
#include "platform/files/unique_fd.hpp"
#include "platform/text/ascii.hpp"
#include "tests/support/dos_reference.hpp"
#include "tests/support/run_program.hpp"

namespace {

using platform::LineSieve;
using Pieces = std::vector<std::string>;
using platform::is_digit;

platform::YearSet years_outside(int first, int last) {
  platform::YearSet years;
  for (int year = 0; year < 100; ++year) {
    if (year < first || year > last) years.insert(year);
  }
  return years;
}

// The two shapes the programs use: the listing's (a digit at the fifth place, years from the
// date's on, in the date's year its days from the date on) and the reminder's (a digit first,
// today's year alone, and in it today alone); each also without the day test.
struct SieveCase {
  const char* what;
  std::size_t shortest;
  std::size_t place;
  int first_year;
  int last_year;
  const char* first_day = nullptr;  // of first_year, "mmdd"; none: every day
  const char* last_day = nullptr;
};
const SieveCase kSieves[] = {
    {"listing", 11, 4, 26, 50},
    {"reminder", 10, 0, 26, 26},
    {"listing from a day", 11, 4, 26, 50, "1225", "9999"},
    {"reminder of a day", 10, 0, 26, 26, "1225", "1225"},
};

LineSieve sieve_of(const SieveCase& c) {
  LineSieve sieve(c.shortest, c.place, years_outside(c.first_year, c.last_year));
  if (c.first_day != nullptr) sieve.pass_over_days_outside(c.first_year, c.first_day, c.last_day);
  return sieve;
}

// A keep test the sieve agrees with: it rejects every line the sieve passes over.
struct Keep {
  const SieveCase& sieve;
  bool operator()(std::string_view piece) const {
    if (piece.size() < sieve.shortest || !is_digit(piece[sieve.place])) return false;
    if (!is_digit(piece[0]) || !is_digit(piece[1])) return true;
    const int year = (piece[0] - '0') * 10 + (piece[1] - '0');
    if (year < sieve.first_year || year > sieve.last_year) return false;
    const std::string_view day = piece.substr(2, 4);
    if (year != sieve.first_year || sieve.first_day == nullptr || !std::all_of(day.begin(), day.end(), is_digit))
      return true;
    return day >= sieve.first_day && day <= sieve.last_day;
  }
};

// An old record, passed over by both sieves: a year of the nineties, a length of its own.
std::string old_line(std::mt19937& rng) {
  std::string line = "9" + std::to_string(rng() % 10) + "0102030405";
  line.resize(10 + rng() % 68, 'x');
  return line + "\r\n";
}

// A record of the first year of the sieves with a day test, on days around theirs, some not of
// four digits: a file of these goes by the word pass's day test.
std::string line_of_the_year(std::mt19937& rng) {
  static const char* const kDays[] = {"1224", "1225", "1226", "0101", "1231", "12 5", "1:25", "1/25", "12\r5"};
  std::string line = std::string("26") + kDays[rng() % std::size(kDays)] + "1030";
  line.resize(10 + rng() % 68, 'w');
  return line + "\r\n";
}

// What may stand among the old lines. A CR alone is dropped from the piece, so that a line the
// sieve would pass over by its bytes may be one to keep.
std::string odd_stretch(std::mt19937& rng) {
  switch (rng() % 13) {
    case 0: return "2612251030Termin heute\r\n";
    case 1: return "2612\r251030ein CR allein\r\n";
    case 11: return "\r2612251030ein CR vorweg\r\n";
    case 2: return std::string(78, 'y') + "2612251030Teil 2\r\n";
    case 3: return "26\r\n";
    case 4: return "\r\n";
    case 5: return "ab26x\r\n";
    case 6: return "2612251030" + std::string(67, 'z') + "\r\n";  // as long as a piece may be
    case 7: return "2612251030" + std::string(68, 'z') + "\r\n";  // one longer
    case 8: return "2A12251030Jahr mit Buchstabe\r\n";
    case 9: return "2612251030nur LF\n";
    case 10: return "9001010000\r";
    default: return "0000\r\r\n";
  }
}

TEST(LineSieve, ReadingThroughTheSieveKeepsWhatTheRuleAndTheTestKeep) {
  testsupport::ScratchDir dir;
  const auto file = dir / "f";
  std::mt19937 rng(2026);
  // The later rounds hold lines of the sieves' year among the old ones.
  for (int round = 0; round < 90; ++round) {
    std::string bytes;
    const int lines = 200 + static_cast<int>(rng() % 2000);
    const auto common_line = [&] { return round >= 60 && rng() % 2 == 0 ? line_of_the_year(rng) : old_line(rng); };
    for (int i = 0; i < lines; ++i) bytes += rng() % 60 == 0 ? odd_stretch(rng) : common_line();
    // Now and then a Ctrl-Z ends the data before a line that would be kept.
    if (round % 4 == 0) {
      std::string after = "\x1a\r\n";
      for (int i = 0; i < 4; ++i) after += old_line(rng);
      bytes.insert(bytes.size() - 300, after + "2612251030hinter dem Dateiende\r\n");
    }
    testsupport::write_file(file, bytes);
    for (const auto& sieve_case : kSieves) {
      const Keep keep{sieve_case};
      Pieces expected;
      for (const auto& piece : testsupport::reference_pieces(bytes)) {
        if (keep(piece)) expected.push_back(piece);
      }
      const LineSieve sieve = sieve_of(sieve_case);
      for (const auto path : testsupport::supported_scan_paths()) {
        for (const std::size_t buffer : {std::size_t{0}, std::size_t{4096}, std::size_t{1 << 16}}) {
          platform::UniqueFd fd(::open(file.c_str(), O_RDONLY));
          platform::DosTextReader reader(fd.get(), platform::DosTextReader::kMaxPiece, buffer, path);
          Pieces got;
          std::string_view piece;
          while (reader.next_where(piece, keep, sieve)) got.emplace_back(piece);
          ASSERT_EQ(got, expected) << "round " << round << ", " << sieve_case.what << ", path "
                                   << platform::scan_path_name(path) << ", buffer " << buffer;
          // The same taken many at a time, each call ending after a few, to go on where it ended.
          platform::UniqueFd again(::open(file.c_str(), O_RDONLY));
          platform::DosTextReader taker(again.get(), platform::DosTextReader::kMaxPiece, buffer, path);
          Pieces taken;
          for (std::size_t before = 1; before != taken.size();) {
            before = taken.size();
            taker.take_where(keep, sieve, [&taken](std::string_view kept) {
              taken.emplace_back(kept);
              return taken.size() % 7 != 0;
            });
          }
          ASSERT_EQ(taken, expected) << "taken, round " << round << ", " << sieve_case.what << ", path "
                                     << platform::scan_path_name(path) << ", buffer " << buffer;
        }
      }
    }
  }
}

TEST(LineSieve, PassesOverByLengthPlaceAndYear) {
  const LineSieve listing(11, 4, years_outside(26, 50));
  struct Case {
    const char* line;
    std::size_t raw;
    bool passed;
  };
  const Case cases[] = {
      {"2612251030Text", 16, false},
      {"261225103", 10, true},
      {"26122", 11, false},
      {"2612x51030", 16, true},
      {"9912251030", 16, true},
      {"2512251030", 16, true},
      {"5012251030", 16, false},
      {"5112251030", 16, true},
      {"2A12251030", 16, false},
      {"\xb2"
       "612251030",
       16, false},
  };
  for (const auto& c : cases) EXPECT_EQ(listing.passes_over(c.line, c.raw), c.passed) << c.line;
}

// Only a month and day of four digits outside the days wanted, in the year of the day test.
TEST(LineSieve, PassesOverTheDaysOutsideThoseWantedOfItsYear) {
  LineSieve listing(11, 4, years_outside(26, 50));
  listing.pass_over_days_outside(26, "1225", "1230");
  struct Case {
    const char* line;
    bool passed;
  };
  const Case cases[] = {
      {"2612251030Text", false}, {"2612301030Text", false}, {"2612241030Text", true},  {"2612311030Text", true},
      {"2601011030Text", true},  {"2699991030Text", true},  {"2712011030Text", false}, {"2512281030Text", true},
      {"26122 1030Text", false}, {"261:251030Text", false}, {"26/2251030Text", false}, {"2A12011030Text", false},
  };
  for (const auto& c : cases) EXPECT_EQ(listing.passes_over(c.line, 16), c.passed) << c.line;
  EXPECT_TRUE(listing.tests_days());
  EXPECT_FALSE(LineSieve(11, 4, years_outside(26, 50)).passes_over("2601011030Text", 16));
}

}  // namespace
