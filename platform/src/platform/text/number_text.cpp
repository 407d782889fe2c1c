#include "platform/text/number_text.hpp"

#include <cstddef>
#include <limits>

#include "platform/text/ascii.hpp"

namespace platform {

namespace {

bool is_leading_space(char c, LeadingSpace space) {
  if (c == ' ' || c == '\t') return true;
  return space == LeadingSpace::white_space && c >= '\n' && c <= '\r';
}

}  // namespace

long long number_value(std::string_view text, LeadingSpace space) {
  std::size_t i = 0;
  while (i < text.size() && is_leading_space(text[i], space)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Counted towards the negative end, which reaches one further than the positive one.
  constexpr long long kMin = std::numeric_limits<long long>::min();
  long long value = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    const int digit = text[i] - '0';
    value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
  }
  if (negative) return value;
  return value == kMin ? std::numeric_limits<long long>::max() : -value;
}

}  // namespace platform
