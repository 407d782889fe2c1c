#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kit/help_file.hpp"
#include "platform/text/cp437.hpp"
#include "tests/support/run_program.hpp"

namespace {

const std::string kHelpDir = std::string(KMX_SOURCE_DIR) + "/calendar/help/";

// The characters a help line may hold: the window's inside less a blank column on either side.
constexpr std::size_t kHelpWidth = 68;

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

TEST(HelpText, EveryCategoryOfTheMenusAndFormsHasATextThatFitsTheWindow) {
  const auto file = kit::read_help_file(kHelpDir + "KALMERIX.HLP");
  ASSERT_TRUE(file);
  for (int category : {1,  11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 26, 27, 31, 32, 33,
                       34, 35, 36, 37, 41, 42, 43, 51, 52, 53, 54, 55, 56, 57, 61, 62}) {
    const kit::HelpTopic* topic = file->find(category);
    ASSERT_NE(topic, nullptr) << category;
    EXPECT_FALSE(topic->title.empty()) << category;
    EXPECT_GE(topic->lines.size(), 2u) << category;
    EXPECT_LE(topic->lines.size(), 19u) << category;
    for (const auto& line : topic->lines) {
      std::size_t width = 0;
      for (const auto& run : kit::emphasis_runs(line)) width += run.size();
      EXPECT_LE(width, kHelpWidth) << category << ": " << line;
    }
  }
}

// What F9 types differs by field: the help of each place names it with an example for
// 15.03.95 (text fields 3-15-95, date fields in their own order, the time field nothing).
TEST(HelpText, F9IsDescribedAsItActsInEachPlace) {
  const auto file = kit::read_help_file(kHelpDir + "KALMERIX.HLP");
  ASSERT_TRUE(file);
  const std::pair<int, std::vector<std::string>> cases[] = {
      {21, {"15.03.95", "3-15-95"}},
      {22, {"15.03", "3-15-95"}},
      {23, {"15.03.95"}},
      {24, {"gilt hier nicht"}},
      {25, {"3-15-95"}},
      {26, {"15.03"}},
      {27, {"3-15-95"}},
      {36, {"3-15-95"}},
      {37, {"15.03.95"}},
      {42, {"15.03.95"}},
      {43, {"15.03"}},
      {51, {"3-15-95"}},
      {52, {"03.95"}},
      {53, {"03.95"}},
  };
  for (const auto& [category, examples] : cases) {
    const kit::HelpTopic* topic = file->find(category);
    ASSERT_NE(topic, nullptr) << category;
    // The F9 line and the indented lines that continue it.
    std::string described;
    bool in_f9 = false;
    for (const auto& line : topic->lines) {
      if (line.find("~F9~") != std::string::npos) in_f9 = true;
      else if (line.rfind("            ", 0) != 0) in_f9 = false;
      if (in_f9) described += line + " ";
    }
    for (const auto& example : examples)
      EXPECT_NE(described.find(example), std::string::npos) << category << ": " << described;
  }
}

}  // namespace
