#pragma once
// The cheap test the readers of the appointment file put every line through before anything
// else looks at it. A line is passed over when it is shorter than a given length, when a given
// place holds no digit, or when it begins with the two digits of one of a set of years. The
// test is so plain that the line scan (line_scan.hpp) can apply it to 64 bytes of lines at a
// time with wide compares and table look-ups, which is what keeps a search through a file of a
// million old lines close to the speed of reading the file.
//
// A sieve may also know the days wanted of one year: a line of that year whose month and day
// are four digits outside them is passed over as well. The word pass tests this only on the
// few lines the year test leaves, so that a file of lines of the wanted year but of other days
// goes by nearly as fast as one of old years.

#include <cstddef>
#include <cstdint>

namespace platform {

// Two-digit years "00" to "99".
class YearSet {
 public:
  void insert(int two_digit_year) { bits_[two_digit_year / 64] |= std::uint64_t{1} << (two_digit_year % 64); }
  bool contains(int two_digit_year) const { return (bits_[two_digit_year / 64] >> (two_digit_year % 64)) & 1; }

  // Whether the two bytes are the digits of a year of the set.
  bool contains(char tens, char ones) const {
    const unsigned t = static_cast<unsigned char>(tens) - unsigned{'0'};
    const unsigned o = static_cast<unsigned char>(ones) - unsigned{'0'};
    return (t <= 9) & (o <= 9) && contains(static_cast<int>(t * 10 + o));
  }

 private:
  std::uint64_t bits_[2] = {};
};

class LineSieve {
 public:
  // shortest: lines of fewer bytes (their CR and LF counted) are passed over; digit_place: the
  // place (0 to 5) that must hold a digit; passed_years: the years whose lines are passed over.
  LineSieve(std::size_t shortest, std::size_t digit_place, const YearSet& passed_years);

  // The line at first is raw bytes long with its line end; six bytes at first are readable.
  bool passes_over(const char* first, std::size_t raw) const {
    const unsigned place = static_cast<unsigned char>(first[digit_place_]) - unsigned{'0'};
    return ((raw < shortest_) | (place > 9) | years_.contains(first[0], first[1])) || passes_day(first);
  }

  // Of the lines that begin with the two digits of two_digit_year, those whose next four bytes
  // are digits before first_day or after last_day (both "mmdd") are passed over from now on.
  void pass_over_days_outside(int two_digit_year, const char* first_day, const char* last_day);
  bool tests_days() const { return tests_days_; }

  // The day test alone: six bytes at first are readable.
  bool passes_day(const char* first) const {
    const std::uint32_t day = big_endian(first + 2);
    return tests_days_ && first[0] == day_year_[0] && first[1] == day_year_[1] && are_four_digits(day) &&
           (day < first_day_ || day > last_day_);
  }

  std::size_t digit_place() const { return digit_place_; }

  // The year test alone: two bytes at first are readable.
  bool passes_year(const char* first) const { return years_.contains(first[0], first[1]); }

  // The year test as four tables of 16 bytes, looked up by the low four bits of a byte: for a
  // tens digit t, tens_low[t] holds a bit for each ones digit 0..7 whose year is passed over
  // and tens_high[t] one for 8 and 9 (bits 0 and 1); ones_low[o] and ones_high[o] hold the bit
  // of ones digit o in those. A year is passed over when
  // (tens_low[t] & ones_low[o]) | (tens_high[t] & ones_high[o]) is not zero; the wide scan
  // looks both up for 64 places at once and checks the digits apart. Cheaper for the
  // wide scan of 32 bytes, which adds a value of the tens digit to one of the ones digit and
  // takes the years whose sum exceeds 2: decade[t] is 2 when every year of tens digit t is
  // passed over, 1 for the one decade (the first) passed over in part, 0 for the others;
  // ones[o] is 2 when year o of that decade is passed over, else 1. The sets the programs use
  // have at most one decade passed over in part; the years of any other are kept there and
  // settled line by line.
  struct YearTables {
    alignas(16) std::uint8_t tens_low[16] = {};
    alignas(16) std::uint8_t tens_high[16] = {};
    alignas(16) std::uint8_t ones_low[16] = {};
    alignas(16) std::uint8_t ones_high[16] = {};
    alignas(16) std::uint8_t decade[16] = {};
    alignas(16) std::uint8_t ones[16] = {};
  };
  const YearTables& year_tables() const { return tables_; }

 private:
  // Four bytes as one number that orders as the bytes do.
  static std::uint32_t big_endian(const char* p) {
    const auto byte = [p](int i) { return std::uint32_t{static_cast<unsigned char>(p[i])}; };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
  }
  // Each byte 0x30..0x39: the high half 3, and the low one no carry when 6 is added.
  static bool are_four_digits(std::uint32_t bytes) {
    return (bytes & 0xF0F0F0F0U) == 0x30303030U && (((bytes & 0x0F0F0F0FU) + 0x06060606U) & 0xF0F0F0F0U) == 0;
  }

  std::size_t shortest_;
  std::size_t digit_place_;
  YearSet years_;
  YearTables tables_;
  bool tests_days_ = false;
  char day_year_[2] = {};
  std::uint32_t first_day_ = 0;
  std::uint32_t last_day_ = 0;
};

}  // namespace platform
