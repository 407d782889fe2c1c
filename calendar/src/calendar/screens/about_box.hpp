#pragma once
// "Über KALMERIX": the program title and how the program was made.

#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// Shows the about box until a key comes.
void about_box(kit::Desk& desk, const ColorSet& colors);

}  // namespace calendar
