#pragma once
// The yes/no prompt of the German country setting.

#include <span>

#include "kit/desk.hpp"

namespace kit {

inline constexpr char kYesLetter = 'J';
inline constexpr char kNoLetter = 'N';

// A letter of a question on the screen that a left click answers with (row, column inside the
// active window).
struct AnswerCell {
  int row = 0, col = 0;
  char letter = kYesLetter;  // kYesLetter or kNoLetter
};

// Waits (get_key) for J or N in either case, Enter (the default) or Esc (no); other keys are
// ignored. Echoes the answer's letter (J or N) at the active window's cursor in its output
// attribute. Returns 'Y' or 'N'; default_letter is 'J' or 'N' (or 'Y').
// With answer cells, a left click answers only on one of them and does nothing elsewhere;
// without, a click is Enter as in every wait.
char ask_yes_no(Desk& desk, char default_letter, std::span<const AnswerCell> clickable = {});

}  // namespace kit
