#include "calendar/screens/views.hpp"

#include <functional>
#include <string_view>

#include "calendar/data/dates.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/reading_lists.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

namespace keys = platform::keys;

constexpr std::string_view kCurrentTitle = "┤ Aktuelle Termine ├"_cp437;
constexpr std::string_view kMergedTitle = "┤ Alle Termine und Geburtstage ├"_cp437;
constexpr std::string_view kTodayTitle = "┤ Heute ├"_cp437;
constexpr std::string_view kDateTitle = "┤ Termin ├"_cp437;
constexpr std::string_view kBirthdaysTitle = "┤ Alle Geburtstage ├"_cp437;
constexpr std::string_view kDateNote = "[ESC]=Abbruch";
constexpr int kDateNoteColumn = 6;
constexpr std::string_view kDatePrompt = "Datum:";
constexpr std::string_view kDatePicture = "<0123>#'.'<01>#'.'##";
constexpr kit::Rect kViewFrame{.top = 1, .left = 0, .bottom = 23, .right = 79};

ListColors list_colors(const ColorSet& colors) {
  return {colors.attribute(ColorSlot::text), colors.attribute(ColorSlot::birthday)};
}

void open_view(kit::Desk& desk, const ColorSet& colors, std::string_view title) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, kViewFrame, kit::Box::single, kit::Colors::same(text))) error_exit(desk, 1);
  kit::title(desk, title, kit::TitlePlace::centred, text);
  kit::cursor_visible(desk, false);
}

// A view that writes one list, then waits for a key.
void list_view(kit::Desk& desk, const ColorSet& colors, std::string_view title,
               const std::function<void(const ListColors&)>& list) {
  open_view(desk, colors, title);
  list(list_colors(colors));
  kit::wait_key(desk);
  kit::close_window(desk);
}

// The date form of "Ein Datum"; false when it was left with Esc.
bool ask_date(kit::Desk& desk, const ColorSet& colors, DateField& date) {
  const std::uint8_t form_attr = colors.attribute(ColorSlot::form);
  kit::print_at(desk, 2, 4, colors.attribute(ColorSlot::text), kDatePrompt);
  kit::Form form(desk, form_attr, form_attr);
  form.field(2, 14, date.digits, kDatePicture, 0, kit::Start::remembered).hot_key(keys::alt('d'));
  form.key_function(form_key_filter());
  kit::cursor_visible(desk, true);
  const int result = form.run();
  kit::cursor_visible(desk, false);
  if (result >= 0) return true;
  if (desk.last_error() != kit::Error::escape) error_exit(desk, 1);
  return false;
}

// yymmdd of the ddmmyy the form holds.
std::string date_key_of(const DateField& date) {
  const std::string& d = date.digits;
  return {d[4], d[5], d[2], d[3], d[0], d[1]};
}

}  // namespace

void current_appointments_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files) {
  const std::string key = today_key(desk.clock());
  list_view(desk, colors, kCurrentTitle, [&](const ListColors& c) { current_list(desk, files.appointments, key, c); });
}

void today_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files) {
  const std::string key = today_key(desk.clock());
  list_view(desk, colors, kTodayTitle, [&](const ListColors& c) { date_list(desk, files.appointments, key, c); });
}

void appointments_and_birthdays_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files) {
  list_view(desk, colors, kMergedTitle,
            [&](const ListColors& c) { merged_list(desk, files.appointments, files.birthdays, c); });
}

void all_birthdays_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files) {
  list_view(desk, colors, kBirthdaysTitle, [&](const ListColors& c) { birthday_list(desk, files.birthdays, c); });
}

void one_date_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files, DateField& date) {
  open_view(desk, colors, kDateTitle);
  const kit::HotKeysOff hot_keys_off(desk);
  kit::border_text(desk, kDateNote, kit::Border::bottom, kDateNoteColumn, colors.attribute(ColorSlot::text));
  if (ask_date(desk, colors, date)) {
    const ListColors c = list_colors(colors);
    RowsSinceBreak window(desk);
    date_list(desk, files.appointments, date_key_of(date), c, window);
    const int month = digit_pair(date.digits[2], date.digits[3]);
    const int day = digit_pair(date.digits[0], date.digits[1]);
    if (day_birthdays_list(desk, files.birthdays, month, day, c, window)) kit::wait_key(desk);
  }
  kit::close_window(desk);
}

}  // namespace calendar
