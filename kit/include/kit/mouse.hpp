#pragma once
// The mouse pointer and the kit's mouse handling.

#include "kit/desk.hpp"

namespace kit {

// Switches the kit's mouse handling off (no /M): clicks are ignored, the pointer stays hidden.
void mouse_off(Desk& desk);
// Switches it on again (the default when the terminal has a mouse).
void mouse_on(Desk& desk);
// Whether clicks reach the kit.
bool mouse_active(Desk& desk);
// Pointer off and on; like the DOS mouse driver these count, so the pointer shows again only
// after one "on" for every "off".
void pointer_off(Desk& desk);
void pointer_on(Desk& desk);

}  // namespace kit
