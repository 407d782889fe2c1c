#include "platform/tty/alternate_screen.hpp"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace platform {

bool has_alternate_screen() {
  const char* term = std::getenv("TERM");
  const char* screen_session = std::getenv("STY");
  if (term == nullptr || *term == '\0' || (screen_session != nullptr && *screen_session != '\0')) return false;
  // The description alone, read apart from any terminal curses may open later.
  TERMINAL* const before = cur_term;
  int error = 0;
  if (setupterm(term, -1, &error) != OK) {
    set_curterm(before);
    return false;
  }
  const char* enter = tigetstr("smcup");
  const char* leave = tigetstr("rmcup");
  const bool has = enter != nullptr && enter != reinterpret_cast<char*>(-1) && *enter != '\0' && leave != nullptr &&
                   leave != reinterpret_cast<char*>(-1) && *leave != '\0';
  del_curterm(set_curterm(before));
  return has;
}

}  // namespace platform
