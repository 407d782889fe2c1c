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

// The window rows a list has written since its last page break (or since it began). As the list
// goes on the window scrolls, and what stood there before may go; but an entry that would make
// these rows more than the window holds would push the first of them out unseen, so the list
// breaks before it. With entries of one row each the lists break by their counts long before.
class RowsSinceBreak {
 public:
  explicit RowsSinceBreak(kit::Desk& desk);
  // Whether an entry of this many rows can still be written before the next break.
  bool fit(int rows) const { return written_ + rows <= height_; }
  void wrote(int rows) { written_ += rows; }
  void restart() { written_ = 0; }

 private:
  int height_;
  int written_ = 0;
};

}  // namespace calendar
