#include "calendar/data/dates.hpp"
#include "platform/text/text_format.hpp"

#include <array>
#include <cstdio>

namespace calendar {
namespace {

constexpr int kMonthLengths[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

constexpr std::array<std::string_view, 7> kWeekdays = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

// Indexed by the weekday of 1 January (0 = Sunday).
constexpr int kWeekOffsets[7] = {5, 6, 7, 8, 9, 10, 4};

char key_char(std::string_view key, std::size_t i) { return i < key.size() ? key[i] : '0'; }

}  // namespace

int is_leap_year(int year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

int month_length(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return kMonthLengths[is_leap_year(year)][month - 1];
}

int day_of_year(int day, int month, int year) {
  int n = day;
  for (int m = 1; m < month && m <= 12; ++m) n += month_length(m, year);
  return n;
}

long day_number(int day, int month, int year) {
  const long p = year - 1;
  return 365 * p + p / 4 - p / 100 + p / 400 + day_of_year(day, month, year);
}

int day_of_week(int day, int month, int year) {
  const long n = day_number(day, month, year) % 7;
  return static_cast<int>(n < 0 ? n + 7 : n);
}

std::string_view list_weekday(int day, int month, int two_digit_year) {
  if (two_digit_year < 0 || two_digit_year > 99 || month < 1 || month > 12) return "??";
  return kWeekdays[day_of_week(day, month, year_window(two_digit_year))];
}

int calendar_week(int year, int day_of_year) { return (day_of_year + kWeekOffsets[day_of_week(1, 1, year)]) / 7; }

std::string date_key(const Date& date) {
  return platform::format("%02d%02d%02d", ((date.year % 100) + 100) % 100, date.month % 100, date.day % 100);
}

Date today(const platform::Clock& clock) {
  const auto now = clock.now();
  return Date{now.day, now.month, now.year};
}

std::string today_key(const platform::Clock& clock) { return date_key(today(clock)); }

std::int64_t date_key_rank(std::string_view key) {
  char six[6];
  for (std::size_t i = 0; i < 6; ++i) six[i] = key_char(key, i);
  return date_key_rank(six);
}

int compare_date_keys(std::string_view a, std::string_view b) {
  const std::int64_t ra = date_key_rank(a);
  const std::int64_t rb = date_key_rank(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace calendar
