#pragma once
// A desk on a headless terminal with a stopped clock, for the kit's screen tests.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/desk.hpp"
#include "kit/desk_state.hpp"
#include "kit/error.hpp"
#include "platform/terminal/headless_terminal.hpp"

namespace kit {

// Failures name the kit's error by its message.
inline void PrintTo(Error error, std::ostream* out) {
  *out << static_cast<int>(error) << " (" << error_message(error) << ")";
}

}  // namespace kit

namespace kittest {

class KitTest : public ::testing::Test {
 protected:
  platform::ManualClock clock{{1992, 2, 5, 14, 5, 9, 0}};
  platform::HeadlessTerminal terminal{&clock};
  platform::RecordingSpeaker speaker;
  kit::Desk desk{terminal, clock, speaker};

  KitTest() { terminal.set_idle_limit(50); }

  // The screen shaded with 0xB0 in attribute 0x07, as the main screen's background.
  void shade() { kit::inner(desk).screen.fill(platform::Rect{}, 0xB0, 0x07); }
};

// A row over the shaded background: the text, then light shade up to 80 columns.
inline std::string shaded(const std::string& utf8_text, int glyphs) {
  std::string row = utf8_text;
  for (int i = glyphs; i < 80; ++i) row += "░";
  return row;
}

}  // namespace kittest
