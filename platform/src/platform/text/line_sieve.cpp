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
}

}  // namespace platform
