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

}  // namespace
