#pragma once
// What a terminal offers, read from its description.

namespace platform {

// Whether the terminal named by $TERM keeps the screen it shows apart from a full-screen
// program's, so that the screen comes back unchanged afterwards: its description offers an
// alternate screen, and it is not GNU screen ($STY set), which by default ignores the request.
// False for an unset or unknown $TERM.
bool has_alternate_screen();

}  // namespace platform
