// Date arithmetic, as tables of dates whose answers are known.

#include "calendar/data/dates.hpp"

#include <gtest/gtest.h>

namespace {

using namespace calendar;

// One date with the answers expected for it. The day may lie past the end of its month, as 31
// February does in the table.
struct DayCase {
  int day, month, year;
  int day_of_year;
  int weekday;  // 0 = Sunday
  // Weeks turn on Monday. Days before the first Monday are week 0 when the year begins on a
  // Saturday or Sunday (2000, 1995), but week 1 when it begins on a Friday (1999).
  int week;
};

TEST(Dates, DayOfYearWeekdayAndCalendarWeek) {
  const DayCase cases[] = {
      {1, 1, 1, 1, 1, 1},         {1, 1, 2000, 1, 6, 0},      {2, 1, 2000, 2, 0, 0},      {3, 1, 2000, 3, 1, 1},
      {29, 2, 2000, 60, 2, 9},    {1, 3, 1900, 60, 4, 9},     {15, 3, 1995, 74, 3, 11},   {1, 1, 1995, 1, 0, 0},
      {2, 1, 1995, 2, 1, 1},      {31, 12, 1995, 365, 0, 52}, {1, 1, 1999, 1, 5, 1},      {4, 1, 1999, 4, 1, 2},
      {31, 12, 1999, 365, 5, 53}, {31, 12, 1996, 366, 2, 53}, {31, 12, 2001, 365, 1, 53}, {24, 12, 1995, 358, 0, 51},
      {31, 2, 1995, 62, 5, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year));
    // 31 February 1995 is not refused but counted on: 31 + 31 = 62, the same day as 3 March, a
    // Friday.
    EXPECT_EQ(day_of_year(c.day, c.month, c.year), c.day_of_year);
    EXPECT_EQ(day_of_week(c.day, c.month, c.year), c.weekday);
    // Takes the table's day of the year, not the result above, so a wrong day_of_year does not
    // spoil this check as well.
    EXPECT_EQ(calendar_week(c.year, c.day_of_year), c.week);
  }
  EXPECT_EQ(day_number(1, 1, 2000), 730120);
  EXPECT_EQ(day_number(1, 1, 1), 1);
}

TEST(Dates, LeapYearsAndMonthLengths) {
  EXPECT_EQ(is_leap_year(1900), 0);
  EXPECT_EQ(is_leap_year(2000), 1);
  EXPECT_EQ(is_leap_year(1996), 1);
  EXPECT_EQ(is_leap_year(1995), 0);
  EXPECT_EQ(month_length(2, 2000), 29);
  EXPECT_EQ(month_length(2, 2100), 28);
  EXPECT_EQ(month_length(2, 1996), 29);
  EXPECT_EQ(month_length(4, 1995), 30);
  EXPECT_EQ(month_length(12, 1995), 31);
  EXPECT_EQ(month_length(13, 1995), 0);
}

TEST(Dates, YearWindowAndDigitPair) {
  const std::pair<int, int> years[] = {{0, 2000},   {5, 2005},    {50, 2050}, {51, 1951},   {95, 1995},  {99, 1999},
                                       {100, 2000}, {1899, 3799}, {-1, 1899}, {1900, 1900}, {1995, 1995}};
  // 0 to 50 fall in 2000 to 2050, 51 to 99 in 1951 to 1999. Outside that, 1900 is added to
  // anything below 1900, so 1899 gives 3799.
  for (const auto& [year, full] : years) EXPECT_EQ(year_window(year), full) << year;
  EXPECT_EQ(digit_pair('0', '7'), 7);
  EXPECT_EQ(digit_pair('1', '2'), 12);
}

TEST(Dates, ListWeekdayReadsTwoDigitYearsThroughTheWindow) {
  struct Case {
    int day, month, yy;
    const char* weekday;
  };
  const Case cases[] = {{15, 3, 95, "Mi"}, {24, 12, 95, "So"}, {1, 1, 96, "Mo"},   {10, 5, 3, "Sa"},
                        {1, 1, 0, "Sa"},   {29, 2, 0, "Di"},   {31, 12, 50, "Sa"}, {1, 1, 51, "Mo"},
                        {1, 1, 100, "??"}, {1, 13, 95, "??"},  {1, 1, -1, "??"}};
  for (const auto& c : cases)
    EXPECT_EQ(list_weekday(c.day, c.month, c.yy), c.weekday) << c.day << "." << c.month << "." << c.yy;
}

TEST(Dates, TodayAndItsKeyComeFromTheClock) {
  platform::ManualClock clock{platform::DateTime{1995, 3, 15, 23, 59}};
  EXPECT_EQ(today(clock), (Date{15, 3, 1995}));
  EXPECT_EQ(today_key(clock), "950315");
  // One minute after 23:59 is the next day, so the key must change from 950315 to 950316.
  clock.advance_ms(60'000);
  EXPECT_EQ(today_key(clock), "950316");
  clock.set(platform::DateTime{2005, 1, 2});
  EXPECT_EQ(today_key(clock), "050102");
}

TEST(Dates, DateKeysCompareByTheirFullDates) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"950315", "950315", 0},         {"950314", "950315", -1},
      {"960101", "951231", 1},         {"010205", "951224", 1},  // 2001 after 1995, though it sorts first as text
      {"991231", "000101", -1},        {"501231", "510101", 1},  // 2050 is the window's last year
      {"9503151030Text", "950315", 0},
  };
  for (const auto& c : cases) {
    const int got = compare_date_keys(c.a, c.b);
    // Reduced to its sign, as the size of a nonzero result is not part of the rule.
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " " << c.b;
  }
}

}  // namespace
