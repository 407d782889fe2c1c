// Telling records from the other lines of the data files, and building record lines.

#include "calendar/data/records.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace calendar;

// Pins down how the three line readers judge the same piece of text, and how record lines are
// built and measured. The readers look at length and at one digit position each, not at the kind
// of record, so an appointment line can also pass as a birthday. Each case gives one piece and the
// three answers expected for it.
struct RecordCase {
  const char* what;
  std::string piece;
  bool appointment;
  bool birthday_loaded;
  bool birthday_shown;
};

TEST(Records, ReadersTellRecordsFromOtherLines) {
  // The cases come in pairs around each limit. An appointment needs 10 characters and a digit at
  // position 5; a birthday is loaded on a digit at position 1, but shown only with 5 characters
  // and a digit at position 4. So "0317" is loaded and not shown.
  const RecordCase cases[] = {
      {"empty line", "\n", false, false, false},
      {"nothing", "", false, false, false},
      {"appointment", "9503150930Zahnarzt\n", true, true, true},
      {"appointment of 10 characters and newline", "9503150930\n", true, true, true},
      {"9 characters and newline", "950315093\n", false, true, true},
      {"10 characters, last line without line end", "9503150930", true, true, true},
      {"9 characters, last line without line end", "950315093", false, true, true},
      {"no digit at position 5", "9503x50930Zahnarzt\n", false, true, true},
      {"no digit at position 1", "x503150930Zahnarzt\n", true, false, true},
      {"birthday", "0317Oma\n", false, true, true},
      {"birthday of 4 characters and newline", "0317\n", false, true, false},
      {"birthday of 5 characters and newline", "0317 \n", false, true, true},
      {"birthday of 5 characters without line end", "0317 ", false, true, true},
      {"birthday of 4 characters without line end", "0317", false, true, false},
      {"no digit at position 4", "031xOma\n", false, true, false},
      {"piece of an overlong line", std::string(78, '7'), true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_appointment_line(c.piece), c.appointment) << c.what;
    EXPECT_EQ(is_birthday_to_load(c.piece), c.birthday_loaded) << c.what;
    EXPECT_EQ(is_birthday_to_show(c.piece), c.birthday_shown) << c.what;
  }
}

TEST(Records, LinesHaveTheFormsWidths) {
  EXPECT_EQ(make_appointment_line(95, 3, 15, 9, 30, "Zahnarzt"), "9503150930Zahnarzt" + std::string(58, ' '));
  EXPECT_EQ(make_appointment_line(1, 2, 5, 0, 0, std::string(70, 'x')), "0102050000" + std::string(66, 'x'));
  EXPECT_EQ(make_birthday_line(2, 29, "Oma"), "0229Oma" + std::string(47, ' '));
  EXPECT_EQ(make_birthday_line(12, 1, "").size(), 54u);
}

// A last line without its newline measures the same as one with it, so "ab" counts 3 either way.
TEST(Records, NewlineIsCountedOnce) {
  EXPECT_EQ(length_with_newline("ab\n"), 3u);
  EXPECT_EQ(length_with_newline("ab"), 3u);
  EXPECT_EQ(without_newline("ab\n"), "ab");
  EXPECT_EQ(without_newline("ab"), "ab");
}

}  // namespace
