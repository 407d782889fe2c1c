#pragma once
// Month calendars in windows: the grid of a month written into the active window, the
// "Monatskalender" dialog and the calendar window of the main screen.

#include <cstdint>

#include "calendar/data/dates.hpp"
#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// Today's day in a window grid: yellow on red.
inline constexpr std::uint8_t kTodayAttr = 0x4E;

// Writes the grid of the month (1..12) of the year (two digits or full) at the active window's
// cursor: the weekday heading with "KW", a row per week with its calendar week, today marked.
// text_attr is the window's text colour; the week numbers take it with all foreground bits set.
void window_grid(kit::Desk& desk, int month, int year, std::uint8_t text_attr, const Date& today);

// The "Monatskalender" dialog: asks for month and year, shows that month until a key comes.
void month_dialog(kit::Desk& desk, const ColorSet& colors);

// Opens the main screen's calendar window (this month, or the next one from the 27th on) and
// leaves it open.
void main_screen_calendar(kit::Desk& desk, const ColorSet& colors);

}  // namespace calendar
