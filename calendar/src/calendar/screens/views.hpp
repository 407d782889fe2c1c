#pragma once
// The list views of the reading menu: "Aktuelle Termine", "Nur heute", "Ein Datum",
// "Termine und Geburtstage" and "Alle Geburtstage". Each opens a window over rows 1 to 23 of
// the whole width, writes its list, waits for a key and closes the window.

#include <filesystem>
#include <string>

#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

struct ViewFiles {
  std::filesystem::path appointments;
  std::filesystem::path birthdays;
};

// "Aktuelle Termine": the first 15 appointments from today on.
void current_appointments_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files);

// "Nur heute": today's appointments.
void today_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files);

// "Termine und Geburtstage": every appointment with the birthdays merged in.
void appointments_and_birthdays_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files);

// "Alle Geburtstage": every line of the birthday file.
void all_birthdays_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files);

// The date of "Ein Datum" as typed, ddmmyy; blank until the first date, then kept for the run.
struct DateField {
  std::string digits = std::string(6, ' ');
};

// "Ein Datum": asks for a date, then lists its appointments and that day's birthdays. The
// program's hot keys are off for the whole view.
void one_date_view(kit::Desk& desk, const ColorSet& colors, const ViewFiles& files, DateField& date);

}  // namespace calendar
