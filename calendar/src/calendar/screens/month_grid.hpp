#pragma once
// The month calendar's grid: one row per week from Monday to Sunday, each with the calendar week
// of its Sunday (or of the month's last day in the closing row). Both the calendar on standard
// output and the calendar windows print from it.

#include <array>
#include <string>
#include <string_view>
#include <vector>
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

struct GridRow {
  std::array<int, 7> days{};  // Monday .. Sunday; 0 for a cell outside the month
  int week = 0;
};

struct MonthGrid {
  int month = 1;
  int year = 1900;  // full year
  std::vector<GridRow> rows;
};

// The grid of a month (1..12) of a year given with two digits or in full (year window).
MonthGrid month_grid(int month, int year);

// "Januar" .. "Dezember" in code page 437; empty outside 1..12.
std::string_view month_name(int month);

// The calendar on standard output (/K mm jj): the text for a valid month and year, nothing when
// the month is outside 1..12 or the year outside 0..99.
bool month_calendar_text(int month, int year, std::string& text);

// The message for a month or year that /K refuses.
inline constexpr std::string_view kBadMonthMessage =
    "\nFehlerhafte Monatsangabe! (Monat: 0..12, Jahr: 51..99 für die Jahre 1951 bis\n"
    "1999, 0..50 für die Jahre 2000 bis 2050.)\n"_cp437;

}  // namespace calendar
