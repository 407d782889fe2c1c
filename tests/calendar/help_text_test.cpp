#include <gtest/gtest.h>

#include "kit/help_file.hpp"
#include "platform/cp437.hpp"
#include "tests/support/run_program.hpp"

namespace {

const std::string kHelpDir = std::string(KMX_SOURCE_DIR) + "/calendar/help/";

// The width of the help window's inside.
constexpr std::size_t kHelpWidth = 70;

TEST(HelpText, TheHelpFileIsItsSourceInCodePage437WithDosLineEnds) {
  const std::string source = testsupport::read_file(kHelpDir + "kalmerix-help.txt");
  std::string expected;
  for (char ch : platform::utf8_to_cp437(source)) {
    if (ch == '\n') expected += '\r';
    expected += ch;
  }
  EXPECT_EQ(testsupport::read_file(kHelpDir + "KALMERIX.HLP"), expected)
      << "run calendar/help/make-hlp.sh after changing kalmerix-help.txt";
}

TEST(HelpText, EveryCategoryOfTheMenuTreeHasATextThatFitsTheWindow) {
  const auto file = kit::read_help_file(kHelpDir + "KALMERIX.HLP");
  ASSERT_TRUE(file);
  for (int category : {1, 11, 12, 13, 14, 15, 21, 22, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43, 51, 52, 53, 54, 55,
                       56, 57, 61}) {
    const kit::HelpTopic* topic = file->find(category);
    ASSERT_NE(topic, nullptr) << category;
    EXPECT_FALSE(topic->title.empty()) << category;
    EXPECT_GE(topic->lines.size(), 2u) << category;
    for (const auto& line : topic->lines) {
      std::size_t width = 0;
      for (const auto& run : kit::emphasis_runs(line)) width += run.size();
      EXPECT_LE(width, kHelpWidth) << category << ": " << line;
    }
  }
}

// F9 types today's date as month-day-year (3-15-95), which the day.month fields do not take as
// a date: the help must not promise today's date in a date field.
TEST(HelpText, F9IsDescribedAsTypingMonthDayYear) {
  const auto file = kit::read_help_file(kHelpDir + "KALMERIX.HLP");
  ASSERT_TRUE(file);
  int described = 0;
  for (int category : {21, 22, 36, 37, 42, 52}) {
    const kit::HelpTopic* topic = file->find(category);
    ASSERT_NE(topic, nullptr) << category;
    for (const auto& line : topic->lines) {
      if (line.find("~F9~") == std::string::npos) continue;
      ++described;
      EXPECT_NE(line.find("Monat-Tag-Jahr"), std::string::npos) << category << ": " << line;
    }
  }
  EXPECT_GT(described, 0);
}

}  // namespace
