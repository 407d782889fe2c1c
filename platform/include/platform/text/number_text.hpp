#pragma once
// Decimal numbers in text, read as the C library's text-to-integer conversion reads them.

#include <string_view>

namespace platform {

// What may stand before a number and is passed over.
enum class LeadingSpace {
  white_space,      // blank, tab, line feed, vertical tab, form feed, carriage return
  blanks_and_tabs,  // blank and tab only
};

// The number at the start of a text: leading space, an optional sign, then digits up to the
// first other character; 0 without digits. A value beyond the range of long long stands at
// its end.
long long number_value(std::string_view text, LeadingSpace space);

}  // namespace platform
