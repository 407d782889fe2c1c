#pragma once
// The yes/no prompt of the German country setting.

#include "kit/desk.hpp"

namespace kit {

inline constexpr char kYesLetter = 'J';
inline constexpr char kNoLetter = 'N';

// Waits (get_key) for J or N in either case, Enter (the default) or Esc (no); other keys are
// ignored. Echoes the answer's letter (J or N) at the active window's cursor in its output
// attribute. Returns 'Y' or 'N'; default_letter is 'J' or 'N' (or 'Y').
char ask_yes_no(Desk& desk, char default_letter);

}  // namespace kit
