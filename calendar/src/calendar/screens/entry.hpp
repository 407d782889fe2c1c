#pragma once
// Entering appointments and birthdays: a form for date, time (appointments only) and text,
// the confirmation, the checks and the sorted insert into the data file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/data/store.hpp"
#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// Day tens and units, month tens and units: all digits, month 1..12, day from 1 to the month's
// longest length (29 for February: there is no year to test for a leap year).
bool date_check(char day1, char day2, char month1, char month2);

// Hour and minute digits: hour 0..23, minute 0..59.
bool time_check(char hour1, char hour2, char minute1, char minute2);

// The appointment line yymmddhhmm + text from the form's buffers (date ddmmyy, time hhmm, the
// text padded to 66); nullopt when the date, year or time is invalid.
std::optional<std::string> appointment_line_from_form(std::string_view date, std::string_view time,
                                                      std::string_view text);

// The birthday line mmdd + text from the buffers (date ddmm, the text padded to 50); nullopt for
// an invalid date.
std::optional<std::string> birthday_line_from_form(std::string_view date, std::string_view text);

// What the entry window shows below its fields when the record could not be stored, without
// line ends (the window breaks it at blanks): 206 names the data file's path, the other
// messages name the file alone, so that they fit the window on two lines. nullopt for ok.
std::optional<std::string> entry_failure_message(StoreStatus status, const std::filesystem::path& data_file);

// Writes such a message in the active window with a bell: from inside row `row` (moved up where
// it would run off the bottom), broken at blanks, each line indented by two blanks.
void print_failure_lines(kit::Desk& desk, int row, std::string_view message);

// How a record goes into its file (the sorted insert; tests put a failing one in its place).
using Insert = std::function<StoreStatus(const std::filesystem::path& data_file, const std::string& record)>;
inline StoreStatus insert_sorted(const std::filesystem::path& data_file, const std::string& record) {
  return sorted_insert(data_file, record);
}

// "Eintragen eines Termins": stores at most one appointment in the appointment file.
void appointment_entry(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments,
                       const Insert& insert = insert_sorted);

// "Eintragen eines Geburtstags": stores at most one birthday in the birthday file.
void birthday_entry(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& birthdays,
                    const Insert& insert = insert_sorted);

// " Fehlerhafter Eintrag!" with three tones, until a key comes.
void entry_error_box(kit::Desk& desk, const ColorSet& colors);

}  // namespace calendar
