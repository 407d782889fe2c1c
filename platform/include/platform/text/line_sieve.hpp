#pragma once
// The cheap test the readers of the appointment file put every line through before anything
// else looks at it. A line is passed over when it is shorter than a given length, when a given
// place holds no digit, or when it begins with the two digits of one of a set of years. The
// test is so plain that the line scan (line_scan.hpp) can apply it to 64 bytes of lines at a
// time with wide compares and table look-ups, which is what keeps a search through a file of a
// million old lines close to the speed of reading the file.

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
    return (raw < shortest_) | (place > 9) | years_.contains(first[0], first[1]);
  }

  std::size_t digit_place() const { return digit_place_; }

  // The year test as four tables of 16 bytes, looked up by the low four bits of a byte: for a
  // tens digit t, tens_low[t] holds a bit for each ones digit 0..7 whose year is passed over
  // and tens_high[t] one for 8 and 9 (bits 0 and 1); ones_low[o] and ones_high[o] hold the bit
  // of ones digit o in those. A year is passed over when
  // (tens_low[t] & ones_low[o]) | (tens_high[t] & ones_high[o]) is not zero; the wide scan
  // looks both up for 64 places at once and checks the digits apart.
  struct YearTables {
    alignas(16) std::uint8_t tens_low[16] = {};
    alignas(16) std::uint8_t tens_high[16] = {};
    alignas(16) std::uint8_t ones_low[16] = {};
    alignas(16) std::uint8_t ones_high[16] = {};
  };
  const YearTables& year_tables() const { return tables_; }

 private:
  std::size_t shortest_;
  std::size_t digit_place_;
  YearSet years_;
  YearTables tables_;
};

}  // namespace platform
