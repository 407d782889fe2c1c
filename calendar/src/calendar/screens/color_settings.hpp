#pragma once
// The colour settings of the Utility menu: a chart of the 128 non-blinking attributes, each
// number drawn in itself, twelve of the sixteen colour slots asked for by number, and the
// result stored in the colour file for the next start.

#include <filesystem>
#include <optional>
#include <string_view>

#include "calendar/files/colors.hpp"
#include "calendar/files/settings.hpp"
#include "kit/desk.hpp"

namespace calendar {

// The value an answer sets its slot to, or nullopt when the slot keeps its value: the multiples
// of 17 (foreground equal to background; the empty answer counts as 0) and numbers above 255.
std::optional<int> chosen_color(std::string_view answer);

// Runs the colour settings over the running program's colour set: changes are in force for
// every window opened afterwards, also when Esc ends the questions early (then the file stays
// as it was). The colour file is files.colors; one that leads to another of the program's files
// is not written.
void color_settings(kit::Desk& desk, ColorSet& colors, const ProgramFiles& files);

}  // namespace calendar
