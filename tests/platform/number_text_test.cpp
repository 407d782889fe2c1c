// The number at the start of a text, under both rules for what may stand before it.

#include "platform/text/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace {

using platform::LeadingSpace;
using platform::number_value;

constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

TEST(NumberText, ReadsSignAndDigitsUpToTheFirstOtherCharacter) {
  struct Case {
    std::string_view text;
    long long value;
  };
  for (const Case& c :
       {Case{"42", 42}, Case{"  \t-7x", -7}, Case{"+15h", 15}, Case{"007", 7}, Case{"", 0}, Case{"abc", 0},
        Case{"-", 0}, Case{"- 5", 0}, Case{"12 34", 12}, Case{"9223372036854775807", kMax},
        Case{"-9223372036854775808", kMin}, Case{"9223372036854775808", kMax}, Case{"99999999999999999999999", kMax},
        Case{"-99999999999999999999999", kMin}}) {
    EXPECT_EQ(number_value(c.text, LeadingSpace::white_space), c.value) << c.text;
    EXPECT_EQ(number_value(c.text, LeadingSpace::blanks_and_tabs), c.value) << c.text;
  }
}

TEST(NumberText, LineEndsAndPageBreaksBeforeTheNumberCountOnlyAsWhiteSpace) {
  for (const std::string_view text : {"\n5", "\r5", "\v5", "\f5", " \r\n 5"}) {
    EXPECT_EQ(number_value(text, LeadingSpace::white_space), 5) << text;
    EXPECT_EQ(number_value(text, LeadingSpace::blanks_and_tabs), 0) << text;
  }
}

}  // namespace
