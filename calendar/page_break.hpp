#pragma once
// The page break of the list windows: a hint on the bottom border and a key. Each list counts
// its own rows and decides when to break; this is what happens then.

#include <cstdint>

#include "kit/desk.hpp"

namespace calendar {

// How the hint shows: blinking with the text cursor shown while waiting, or plain with the
// cursor hidden.
enum class HintStyle { blinking, plain };

// Writes "Weiter mit Return" on the bottom border at column 57 in the text colour (blinking or
// plain) and waits for a key. Esc: false, the hint stays and the cursor is hidden; the list
// ends. Any other key: the hint is drawn over with the border line, the cursor hidden, true.
bool page_break(kit::Desk& desk, std::uint8_t text_attr, HintStyle style);

}  // namespace calendar
