#include "calendar/screens/month_window.hpp"

#include <cstdio>
#include <string>

#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/month_grid.hpp"
#include "kit/kit.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kHeading = "\n\n    Mo Di Mi Do Fr Sa So ";
constexpr std::string_view kDialogTitle = "┤ Monatskalender ├"_cp437;
constexpr std::string_view kCurrentTitle = "┤ Aktueller Kalender ├"_cp437;
constexpr std::string_view kNextTitle = "┤ Nächster Monat ├"_cp437;
constexpr std::string_view kMonthPrompt = "Monat/Jahr:";
constexpr std::string_view kMonthPicture = "<01>#'.'##";
constexpr std::string_view kEmptyCell = "   ";
constexpr int kNextMonthFrom = 27;
// Help categories: the month calendar, its month/year field.
constexpr int kCalendarHelp = 52;
constexpr int kMonthFieldHelp = 53;

std::uint8_t week_attr(std::uint8_t text_attr) { return static_cast<std::uint8_t>(text_attr | 0x0F); }

// A number in its own attribute, then the text colour again (attribute bytes may be 0, so they
// do not go through a format).
std::string in_attr(std::uint8_t attr, int value, std::uint8_t text_attr) {
  return kit::attr_switch(attr) + platform::format("%2d", value) + kit::attr_switch(text_attr);
}

void print_week(kit::Desk& desk, int week, std::uint8_t text_attr) {
  kit::print(desk, " " + in_attr(week_attr(text_attr), week, text_attr) + "\n   ");
}

using platform::is_digit;

void open_or_exit(kit::Desk& desk, kit::Rect frame, std::uint8_t attr) {
  if (!kit::open_window(desk, frame, kit::Box::single, kit::Colors::same(attr))) error_exit(desk, 1);
}

}  // namespace

void window_grid(kit::Desk& desk, int month, int year, std::uint8_t text_attr, const Date& today) {
  const MonthGrid grid = month_grid(month, year);
  const bool this_month = month == today.month && grid.year % 100 == today.year % 100;
  kit::print(desk, kHeading);
  kit::print(desk, kit::attr_switch(week_attr(text_attr)) + "KW" + kit::attr_switch(text_attr) + "\n   ");
  for (const GridRow& row : grid.rows) {
    for (const int day : row.days) {
      if (day == 0) {
        kit::print(desk, kEmptyCell);
      } else if (this_month && day == today.day) {
        kit::print(desk, " " + in_attr(kTodayAttr, day, text_attr));
      } else {
        kit::print_f(desk, "%3d", day);
      }
    }
    print_week(desk, row.week, text_attr);
  }
}

void month_dialog(kit::Desk& desk, const ColorSet& colors) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  const std::uint8_t form = colors.attribute(ColorSlot::form);
  open_or_exit(desk, {.top = 6, .left = 22, .bottom = 19, .right = 54}, text);
  kit::title(desk, kDialogTitle, kit::TitlePlace::centred, text);
  kit::cursor_visible(desk, false);
  window_shadow(desk);
  // Reached through Alt-K from anywhere: F1 tells of this dialog, not of what lies beneath.
  const kit::HelpScope help(desk, kCalendarHelp);
  std::string digits(4, ' ');
  int hidden = 0;
  auto leave = [&] {
    kit::close_window(desk);
    kit::cursor_visible(desk, false);
    for (; hidden > 0; --hidden) kit::pointer_on(desk);
  };
  kit::Start start = kit::Start::empty;
  for (;;) {
    kit::cursor_visible(desk, true);
    kit::pointer_off(desk);
    ++hidden;
    kit::print_at(desk, 2, 6, text, kMonthPrompt);
    kit::Form input(desk, form, form);
    input.field(2, 18, digits, kMonthPicture, 0, start, kMonthFieldHelp).key_function(form_key_filter());
    if (input.run() < 0) {
      if (desk.last_error() != kit::Error::escape) error_exit(desk, 1);
      return leave();
    }
    kit::cursor_visible(desk, false);
    start = kit::Start::from_buffer;
    const int month = digit_pair(digits[0], digits[1]);
    // A year with a blank in it would stand for no year at all: asked again like a bad month.
    if (month < 1 || month > 12 || !is_digit(digits[2]) || !is_digit(digits[3])) {
      kit::print(desk, "\a");
      continue;
    }
    window_grid(desk, month, digit_pair(digits[2], digits[3]), text, today(desk.clock()));
    kit::wait_key(desk);
    return leave();
  }
}

void main_screen_calendar(kit::Desk& desk, const ColorSet& colors) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  open_or_exit(desk, {.top = 11, .left = 47, .bottom = 23, .right = 79}, text);
  kit::cursor_visible(desk, false);
  const Date now = today(desk.clock());
  const int yy = now.year % 100;
  if (now.day < kNextMonthFrom) {
    kit::title(desk, kCurrentTitle, kit::TitlePlace::centred, text);
    kit::print_f(desk, "\n\n             %d.%d.%d", now.day, now.month, yy);
    window_grid(desk, now.month, yy, text, now);
    return;
  }
  kit::title(desk, kNextTitle, kit::TitlePlace::centred, text);
  const int month = now.month == 12 ? 1 : now.month + 1;
  const int year = now.month == 12 ? yy + 1 : yy;
  kit::print_f(desk, "\n\n            %d/%d", month, year);
  window_grid(desk, month, year, text, now);
  kit::move_cursor(desk, 10, 2);
  kit::text_attr(desk, static_cast<std::uint8_t>(text | 1));
  kit::print_f(desk, "  Heutiges Datum: %d.%d.%d", now.day, now.month, yy);
  kit::text_attr(desk, text);
}

}  // namespace calendar
