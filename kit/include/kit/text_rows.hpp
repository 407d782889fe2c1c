#pragma once
// How a message longer than its window's row is broken into rows, one rule for every message.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The rows of at most width characters that text (one line, code page 437) breaks into. It
// breaks at blanks, which vanish at the break; blanks between the words of a row stay as they
// are. A path that does not fit the rest of its row is broken after the last '/' that fits
// there (not after one that starts it), so that a long path does not cost a row of its own; a
// word longer than a whole row with no '/' to break at is cut. The blanks that lead the text
// indent every row. A text without a word gives no row.
std::vector<std::string> text_rows(std::string_view text, std::size_t width);

}  // namespace kit
