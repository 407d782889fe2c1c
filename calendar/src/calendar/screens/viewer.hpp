#pragma once
// "Alle Termine": every appointment of the file, past and future, in a window of the whole
// width, 18 to a page (fewer when long entries wrap onto a second row), paged with Pos1, Ende,
// Bild↑ and Bild↓ as the bottom border shows.

#include <filesystem>

#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// Pages through the digit-led lines of the file in the active window (the caller opened it)
// until Esc, or shows why there is nothing to page through and waits for a key.
void view_file(kit::Desk& desk, std::uint8_t text_attr, const std::filesystem::path& path);

// The menu's "Alle Termine": opens the window with its title, runs the viewer, closes it.
void all_appointments(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments);

}  // namespace calendar
