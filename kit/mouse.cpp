/*
 * Keeps the mouse state in the desk and shows the pointer only while handling is enabled and the
 * hide count is zero.
 */
#include "kit/mouse.hpp"

namespace kit {

namespace {

void show_state(Desk& desk) { desk.terminal().set_pointer_visible(desk.mouse().enabled && desk.mouse().hidden == 0); }

}  // namespace

void mouse_off(Desk& desk) {
  desk.mouse().enabled = false;
  show_state(desk);
}

void mouse_on(Desk& desk) {
  desk.mouse().enabled = desk.terminal().has_mouse();
  show_state(desk);
}

bool mouse_active(Desk& desk) { return desk.mouse().enabled; }

void pointer_off(Desk& desk) {
  ++desk.mouse().hidden;
  show_state(desk);
}

void pointer_on(Desk& desk) {
  // Surplus calls stop at zero, so they cannot cancel a later pointer_off.
  if (desk.mouse().hidden > 0) --desk.mouse().hidden;
  show_state(desk);
}

}  // namespace kit
