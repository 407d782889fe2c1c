#pragma once
// "Drucken": the dialog that says where the list goes, asks whether to print, prints every
// appointment and birthday (paged_printout.hpp) and reports the outcome in its window.

#include "calendar/files/colors.hpp"
#include "calendar/files/settings.hpp"
#include "calendar/printing/print_output.hpp"
#include "kit/desk.hpp"

namespace calendar {

// The print dialog with the printer name and page length of the running program.
void print_dialog(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files, const Settings& settings);

}  // namespace calendar
