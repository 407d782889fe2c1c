#pragma once
// Calendar arithmetic of the proleptic Gregorian calendar, the program's own week numbers and
// the reading of two-digit years. A full year is the plain year (1995); a two-digit year is the
// year modulo 100 as the data files hold it. Months are 1..12; days are not checked against the
// month length.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/clock.hpp"

namespace calendar {

struct Date {
  int day = 1;
  int month = 1;
  int year = 1980;  // full year
  friend bool operator==(const Date&, const Date&) = default;
};

// 1 for a leap year, else 0.
int is_leap_year(int year);

// Days in the month (28..31); 0 for a month outside 1..12.
int month_length(int month, int year);

// 1..366; 31 February counts as the 62nd day.
int day_of_year(int day, int month, int year);

// Days since the calendar's start: 1 January of year 1 is day 1.
long day_number(int day, int month, int year);

// 0 = Sunday, 1 = Monday, ..., 6 = Saturday.
int day_of_week(int day, int month, int year);

// "Mo".."So" for a date whose year is given with two digits, as the lines hold it; 0..50 are
// read as 2000..2050 so that today's entries show their real weekday. "??" for a year outside
// 0..99.
std::string_view list_weekday(int day, int month, int two_digit_year);

// Week number 0..53: weeks begin on Monday; when 1 January is a Saturday or Sunday, the days
// before the first Monday are week 0. The count never wraps into the next year.
int calendar_week(int year, int day_of_year);

// 10 * (c1 - '0') + (c2 - '0'), digits or not.
constexpr int digit_pair(char c1, char c2) { return 10 * (c1 - '0') + (c2 - '0'); }

// A year below 1900 is a two-digit year: 0..50 are 2000..2050, every other value gets 1900.
constexpr int year_window(int year) {
  if (year >= 1900) return year;
  if (year >= 0 && year <= 50) return year + 2000;
  return year + 1900;
}

// The date key yymmdd of a date.
std::string date_key(const Date& date);

// Today, as the clock says at the moment of the call.
Date today(const platform::Clock& clock);

// Today's date key yymmdd.
std::string today_key(const platform::Clock& clock);

// Orders two date keys (the first six characters of each) by the dates they stand for, the
// two-digit years read through the year window, so that 2001 comes after 1999. Negative, zero or
// positive. Every reader that selects entries "from a date on" compares this way; the order of
// the lines in the files stays plain text order.
int compare_date_keys(std::string_view a, std::string_view b);

// A number that orders date keys as compare_date_keys does (digits or not), for the six
// characters at key.
constexpr std::int64_t date_key_rank(const char* key) {
  // Each field of a key lies within -1936..869 (digit pairs of any bytes), and its year within
  // -36..2769 after the year window; shifted to positive values, months and days fit 12 bits.
  constexpr std::int64_t kShift = 2048;
  const std::int64_t year = year_window(digit_pair(key[0], key[1])) + kShift * 2;
  const std::int64_t month = digit_pair(key[2], key[3]) + kShift;
  const std::int64_t day = digit_pair(key[4], key[5]) + kShift;
  return (year << 24) | (month << 12) | day;
}

// The same for a key that may be short: places missing count as '0'.
std::int64_t date_key_rank(std::string_view key);

}  // namespace calendar
