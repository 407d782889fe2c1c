#pragma once
// The batch listing (/L): the coming appointments and the next birthdays on standard output,
// for the start-up batch file.

#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/command_line/text_out.hpp"
#include "calendar/data/dates.hpp"

namespace calendar {

// The escape sequence written before every birthday, from the BATCHCOL= line of the
// configuration file ('$' stands for ESC); ESC "[036m" without one.
std::string batch_color(const std::filesystem::path& config_file);

// The same for one BATCHCOL= line as read (newline included).
std::string batch_color_of_line(std::string_view line);

struct BatchListingFiles {
  std::filesystem::path config;
  std::filesystem::path birthdays;
  std::filesystem::path appointments;
};

// Lists up to `appointments` appointments from today on and up to `birthdays` birthdays in the
// order of their next occurrence, placed among the appointments by date. False, after the
// Fehler 215 message, when the appointment file cannot be read.
bool batch_listing(const BatchListingFiles& files, const Date& today, int appointments, int birthdays, TextOut& out);

}  // namespace calendar
