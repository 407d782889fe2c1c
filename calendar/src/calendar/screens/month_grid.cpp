#include "calendar/screens/month_grid.hpp"

#include <cstdio>

#include "calendar/data/dates.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"Januar",    "Februar", "März"_cp437, "April",
                                                          "Mai",       "Juni",    "Juli",       "August",
                                                          "September", "Oktober", "November",   "Dezember"};

// Column of a weekday in the grid: Monday 0 .. Sunday 6.
int column_of(int weekday) { return (weekday + 6) % 7; }

}  // namespace

MonthGrid month_grid(int month, int year) {
  MonthGrid grid{month, year_window(year), {}};
  const int length = month_length(month, grid.year);
  GridRow row;
  int column = column_of(day_of_week(1, month, grid.year));
  for (int day = 1; day <= length; ++day) {
    row.days[static_cast<std::size_t>(column)] = day;
    if (column == 6 || day == length) {
      row.week = calendar_week(grid.year, day_of_year(day, month, grid.year));
      grid.rows.push_back(row);
      row = GridRow{};
    }
    column = (column + 1) % 7;
  }
  return grid;
}

std::string_view month_name(int month) {
  if (month < 1 || month > 12) return {};
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

bool month_calendar_text(int month, int year, std::string& text) {
  if (month < 1 || month > 12 || year < 0 || year > 99) return false;
  const MonthGrid grid = month_grid(month, year);
  text = "\n    " + std::string(month_name(month)) + platform::format(" %4d", grid.year) + "\n";
  text += "\n    Mo Di Mi Do Fr Sa So   KW\n   ";
  for (const auto& row : grid.rows) {
    for (const int day : row.days) text += day ? platform::format("%3d", day) : "   ";
    text += platform::format("   %2d", row.week) + "\n   ";
  }
  return true;
}

}  // namespace calendar
