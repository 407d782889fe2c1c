#include "kit/mouse.hpp"

#include "kit/desk_state.hpp"

namespace kit {

namespace {

void show_state(Desk& desk) {
  inner(desk).terminal.set_pointer_visible(inner(desk).mouse.enabled && inner(desk).mouse.hidden == 0);
}

}  // namespace

void mouse_off(Desk& desk) {
  inner(desk).mouse.enabled = false;
  show_state(desk);
}

void mouse_on(Desk& desk) {
  inner(desk).mouse.enabled = inner(desk).terminal.has_mouse();
  show_state(desk);
}

bool mouse_active(Desk& desk) { return inner(desk).mouse.enabled; }

void pointer_off(Desk& desk) {
  ++inner(desk).mouse.hidden;
  show_state(desk);
}

void pointer_on(Desk& desk) {
  if (inner(desk).mouse.hidden > 0) --inner(desk).mouse.hidden;
  show_state(desk);
}

}  // namespace kit
