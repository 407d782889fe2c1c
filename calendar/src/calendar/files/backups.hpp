#pragma once
// The data files as a whole: backup copies beside them (TERMINE.SIK and BIRTHDAY.SIK) and new,
// empty appointment and birthday files. Each reports its outcome in a message window and waits
// for a key; the mouse pointer and the program's hot keys are off meanwhile.

#include <filesystem>
#include <functional>

#include "calendar/files/colors.hpp"
#include "calendar/files/settings.hpp"
#include "kit/desk.hpp"

namespace calendar {

inline constexpr std::string_view kAppointmentBackup = "TERMINE.SIK";
inline constexpr std::string_view kBirthdayBackup = "BIRTHDAY.SIK";

// A backup's path: the data file's with its file name replaced by the backup's name.
std::filesystem::path backup_path(const std::filesystem::path& data_file, std::string_view backup_name);

// "Sicherheitskopien anlegen": the appointment file to TERMINE.SIK, then, only when that worked,
// the birthday file to BIRTHDAY.SIK. A backup already there is replaced without asking, and only
// by a complete copy; one whose name leads to one of the program's files (guarded_files.hpp) is
// a failed copy. redraw_status_line puts the status line back after the confirmation.
void make_backups(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files,
                  const std::function<void()>& redraw_status_line);

// "Neue Termindatei": empties the appointment file, after asking when there is anything of that
// name already ("[j/N]", only J empties it). An appointment file that leads to another of the
// program's files is not emptied: it cannot be made.
void new_appointment_file(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files,
                          const std::function<void()>& redraw_status_line);

// "Neue Geburtstagsdatei": the same for the birthday file.
void new_birthday_file(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files,
                       const std::function<void()>& redraw_status_line);

}  // namespace calendar
