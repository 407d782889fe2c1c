#pragma once
// The keyboard as a second way to work the calculator: every key of the pad has a key of its
// own that presses it as a click does, and a few keys end the program as the right button does.

#include <optional>

#include "platform/pc/keys.hpp"

namespace calculator {

// The pad key (its key code, as the hit test gives it) that a key presses; nothing for a key
// that presses none.
std::optional<int> pad_key_for(platform::keys::Key key);

// q, Esc and Ctrl-C: the keys that end the program.
bool ends_program(platform::keys::Key key);

}  // namespace calculator
