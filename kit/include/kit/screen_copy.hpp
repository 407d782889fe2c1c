#pragma once
// A copy of the whole screen, cursor included, to put back later: what lay on the terminal
// before the program drew, or the program's screen while another program has the terminal.

#include <optional>
#include <vector>

#include "kit/desk.hpp"

namespace kit {

// The whole screen and the cursor as copy_screen took them; a default one holds nothing.
class ScreenCopy {
 public:
  ScreenCopy() = default;
  bool empty() const { return cells_.empty(); }

 private:
  friend std::optional<ScreenCopy> copy_screen(Desk& desk);
  friend bool put_screen(Desk& desk, const ScreenCopy& copy);
  std::vector<platform::Cell> cells_;
  platform::Cursor cursor_;
};

// Copies the whole screen and the cursor. Nullopt (Error::memory) when there is no memory for
// the copy.
std::optional<ScreenCopy> copy_screen(Desk& desk);
// Puts a copy back, cursor included; the windows stay open as they are. False (Error::memory)
// for a copy that holds nothing.
bool put_screen(Desk& desk, const ScreenCopy& copy);

}  // namespace kit
