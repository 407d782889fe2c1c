#pragma once
// "Druckerkonfiguration": the printer name and the page length for the rest of the run. Nothing
// is written to any file; the configuration file sets both again at the next start.

#include <functional>

#include "calendar/files/colors.hpp"
#include "calendar/files/settings.hpp"
#include "kit/desk.hpp"

namespace calendar {

// Asks for the printer name (empty keeps it), then for the page length (kept below 10); Esc at
// either question keeps what is left. redraw_status_line runs once the printer name is settled.
void printer_setup(kit::Desk& desk, const ColorSet& colors, Settings& settings,
                   const std::function<void()>& redraw_status_line);

}  // namespace calendar
