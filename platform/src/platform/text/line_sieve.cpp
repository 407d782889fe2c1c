#include "platform/text/line_sieve.hpp"

namespace platform {

LineSieve::LineSieve(std::size_t shortest, std::size_t digit_place, const YearSet& passed_years)
    : shortest_(shortest), digit_place_(digit_place < 6 ? digit_place : 5), years_(passed_years) {
  for (int ones = 0; ones < 10; ++ones) {
    const auto bit = static_cast<std::uint8_t>(1u << (ones % 8));
    (ones < 8 ? tables_.ones_low : tables_.ones_high)[ones] = bit;
    for (int tens = 0; tens < 10; ++tens) {
      if (years_.contains(tens * 10 + ones)) (ones < 8 ? tables_.tens_low : tables_.tens_high)[tens] |= bit;
    }
  }
  bool split_found = false;
  for (int ones = 0; ones < 10; ++ones) tables_.ones[ones] = 1;
  for (int tens = 0; tens < 10; ++tens) {
    const bool whole = tables_.tens_low[tens] == 0xFF && tables_.tens_high[tens] == 0x03;
    const bool none = tables_.tens_low[tens] == 0 && tables_.tens_high[tens] == 0;
    tables_.decade[tens] = whole ? 2 : 0;
    if (whole || none || split_found) continue;
    split_found = true;
    tables_.decade[tens] = 1;
    for (int ones = 0; ones < 10; ++ones) tables_.ones[ones] = years_.contains(tens * 10 + ones) ? 2 : 1;
  }
}

void LineSieve::pass_over_days_outside(int two_digit_year, const char* first_day, const char* last_day) {
  tests_days_ = true;
  day_year_[0] = static_cast<char>('0' + two_digit_year / 10 % 10);
  day_year_[1] = static_cast<char>('0' + two_digit_year % 10);
  first_day_ = big_endian(first_day);
  last_day_ = big_endian(last_day);
}

}  // namespace platform
