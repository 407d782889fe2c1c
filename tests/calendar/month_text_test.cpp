// The month calendar on standard output: /K mm jj.

#include <gtest/gtest.h>

#include "calendar/screens/month_grid.hpp"
#include "tests/calendar/calendar_files.hpp"

namespace {

using namespace calendar_test;

const std::string kHead = "\n    Mo Di Mi Do Fr Sa So   KW\n";
const std::string kBadMonth =
    "\nFehlerhafte Monatsangabe! (Monat: 0..12, Jahr: 51..99 für die Jahre 1951 bis\n"
    "1999, 0..50 für die Jahre 2000 bis 2050.)\n";

class MonthText : public ::testing::Test {
 protected:
  testsupport::RunResult month(const std::string& m, const std::string& y) { return calendar.run({"/K", m, y}); }
  InstalledCalendar calendar;
};

TEST_F(MonthText, March1995) {
  const auto r = month("3", "95");
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.out, "\n    März 1995\n" + kHead +
                       // clang-format off
                       "           1  2  3  4  5    9\n"
                       "     6  7  8  9 10 11 12   10\n"
                       "    13 14 15 16 17 18 19   11\n"
                       "    20 21 22 23 24 25 26   12\n"
                       "    27 28 29 30 31         13\n"
                       // clang-format on
                       "   ");
}

TEST_F(MonthText, EdgesOfMonthsAndYears) {
  struct Case {
    const char* month;
    const char* year;
    std::string text;
  };
  const Case cases[] = {
      // February of the leap year 2000, read through the year window; 1 January 2000 is a Saturday.
      {"2", "0",
       "\n    Februar 2000\n" + kHead +
           // clang-format off
           "        1  2  3  4  5  6    5\n"
           "     7  8  9 10 11 12 13    6\n"
           "    14 15 16 17 18 19 20    7\n"
           "    21 22 23 24 25 26 27    8\n"
           "    28 29                   9\n"
           // clang-format on
           "   "},
      // 1 January 1999 is a Friday: 1 to 3 January are week 1, the next Monday starts week 2.
      {"1", "99",
       "\n    Januar 1999\n" + kHead +
           // clang-format off
           "                 1  2  3    1\n"
           "     4  5  6  7  8  9 10    2\n"
           "    11 12 13 14 15 16 17    3\n"
           "    18 19 20 21 22 23 24    4\n"
           "    25 26 27 28 29 30 31    5\n"
           // clang-format on
           "   "},
      // Starts on a Sunday.
      {"10", "95",
       "\n    Oktober 1995\n" + kHead +
           // clang-format off
           "                       1   39\n"
           "     2  3  4  5  6  7  8   40\n"
           "     9 10 11 12 13 14 15   41\n"
           "    16 17 18 19 20 21 22   42\n"
           "    23 24 25 26 27 28 29   43\n"
           "    30 31                  44\n"
           // clang-format on
           "   "},
      // Ends on a Sunday: no closing row.
      {"4", "95",
       "\n    April 1995\n" + kHead +
           // clang-format off
           "                    1  2   13\n"
           "     3  4  5  6  7  8  9   14\n"
           "    10 11 12 13 14 15 16   15\n"
           "    17 18 19 20 21 22 23   16\n"
           "    24 25 26 27 28 29 30   17\n"
           // clang-format on
           "   "},
      // The last days of 1996 are week 53, never week 1.
      {"12", "96",
       "\n    Dezember 1996\n" + kHead +
           // clang-format off
           "                       1   48\n"
           "     2  3  4  5  6  7  8   49\n"
           "     9 10 11 12 13 14 15   50\n"
           "    16 17 18 19 20 21 22   51\n"
           "    23 24 25 26 27 28 29   52\n"
           "    30 31                  53\n"
           // clang-format on
           "   "},
  };
  for (const auto& c : cases) {
    const auto r = month(c.month, c.year);
    EXPECT_EQ(r.exit_code, 106) << c.month << "/" << c.year;
    EXPECT_EQ(r.out, c.text) << c.month << "/" << c.year;
  }
}

TEST_F(MonthText, RefusesMonthsOutside1To12AndYearsOutside0To99) {
  const std::pair<const char*, const char*> cases[] = {{"0", "95"}, {"13", "95"}, {"2", "100"},        {"3", "1995"},
                                                       {"3", "-1"}, {"x", "95"},  {"4294967299", "95"}};
  for (const auto& [m, y] : cases) {
    const auto r = month(m, y);
    EXPECT_EQ(r.exit_code, 1) << m << "/" << y;
    EXPECT_EQ(r.out, kBadMonth) << m << "/" << y;
  }
}

TEST_F(MonthText, ReadsNumbersTheUsualWayAndIgnoresWhatFollowsTheK) {
  const auto expected = month("3", "95").out;
  EXPECT_EQ(calendar.run({"-kalender", " +03", "95.5"}).out, expected);
  EXPECT_EQ(calendar.run({"/K", "03", "95", "/Q"}).exit_code, 106);
}

TEST_F(MonthText, WithoutTwoNumbersFollowingTheOptionIsAWrongCall) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/K", "3"}, std::vector<std::string>{"/K"}}) {
    const auto r = calendar.run(args);
    EXPECT_EQ(r.exit_code, 106);
    EXPECT_EQ(r.out, "\nFehlerhafter Aufruf der /K-Option!\n");
  }
}

TEST_F(MonthText, NeverTouchesTheDataFiles) {
  month("3", "95");
  EXPECT_EQ(calendar.files(), (std::vector<std::string>{"KALMERIX.EXE", "KALMERIX.HLP"}));
}

// The window calendars print from the same grid: one row per week, its days Monday to Sunday.
TEST(MonthGrid, RowsHoldTheDaysInTheirWeekdayColumnsWithTheirWeek) {
  const auto grid = calendar::month_grid(3, 95);
  EXPECT_EQ(grid.year, 1995);
  ASSERT_EQ(grid.rows.size(), 5u);
  EXPECT_EQ(grid.rows[0].days, (std::array<int, 7>{0, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(grid.rows[0].week, 9);
  EXPECT_EQ(grid.rows[4].days, (std::array<int, 7>{27, 28, 29, 30, 31, 0, 0}));
  EXPECT_EQ(grid.rows[4].week, 13);
  EXPECT_EQ(calendar::month_grid(1, 100).year, 2000);
}

}  // namespace
