#pragma once
// The table of the character codes 1 to 254 with the characters the screen shows for them.

#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// Shows the table until a key comes (hot keys and help run while it stays open).
void ascii_table(kit::Desk& desk, const ColorSet& colors);

}  // namespace calendar
