#pragma once
// The lists of the reading menu, written into the active window at its cursor: the current
// appointments, the appointments of one date, the birthday file's lines and all appointments
// with the birthdays merged in. Each reads its file afresh; a file that cannot be read gives the
// list's numbered message. A list that reaches the window's last row scrolls it; the lists that
// page wait at their breaks (page_break.hpp), and Esc there ends the list.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "calendar/screens/page_break.hpp"
#include "kit/desk.hpp"

namespace calendar {

struct ListColors {
  std::uint8_t text;
  std::uint8_t birthday;
};

// The first 15 appointments dated on or after the date key (two-digit years read through the
// year window), in file order; a page break only where long texts would push the first out.
void current_list(kit::Desk& desk, const std::filesystem::path& appointments, std::string_view key,
                  const ListColors& colors);

// The appointments whose date key equals the key, 18 to a page.
void date_list(kit::Desk& desk, const std::filesystem::path& appointments, std::string_view key,
               const ListColors& colors);
// The same, counting its rows on from a list before it in the same window.
void date_list(kit::Desk& desk, const std::filesystem::path& appointments, std::string_view key,
               const ListColors& colors, RowsSinceBreak& window);

// Every line of the birthday file, a row each (a birthday as day, month and text), 18 to a page.
void birthday_list(kit::Desk& desk, const std::filesystem::path& birthdays, const ListColors& colors);

// The loaded birthdays of a month and day (any year) in the birthday colour, 18 to a page, or
// "* Keine Geburtstage gefunden *". False when Esc at a break ended the list. The rows are
// counted on from the day's appointments above them, so that none of those scrolls away unseen.
bool day_birthdays_list(kit::Desk& desk, const std::filesystem::path& birthdays, int month, int day,
                        const ListColors& colors, RowsSinceBreak& window);

// Every line of the appointment file, the birthdays merged in by month and day while the year
// stays that of the file's first line, all the rest before the first appointment of another
// year; what is left of them at the end follows the last line.
void merged_list(kit::Desk& desk, const std::filesystem::path& appointments, const std::filesystem::path& birthdays,
                 const ListColors& colors);

}  // namespace calendar
