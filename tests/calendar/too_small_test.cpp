// A terminal too small for the screen: what is typed unseen does nothing but ring the bell.

#include <gtest/gtest.h>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

namespace keys = platform::keys;

class TooSmall : public screentest::FullScreenTest {};

// Esc on the menu bar would end the program; typed while only the notice shows, it is dropped.
// Two keys in the same instant ring once, one a second and a half later again.
TEST_F(TooSmall, KeysTypedUnseenOnTheMenuBarAreDroppedWithABellASecond) {
  start_over(&clock);
  keys({keys::kEnter});
  terminal.push_resize(15, 60);
  keys({keys::kEsc, keys::kEsc});
  terminal.push_idle(1500);
  keys({keys::kEsc, keys::alt('x'), keys::from_char('j')});
  terminal.push_resize(25, 80);
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_EQ(terminal.bells(), 2);
  EXPECT_GT(terminal.hidden_presents(), 0);
  // The menu bar as it was; the clock has run on.
  screentest::Picture expected = screentest::main_screen_15_march_1995();
  std::string time;
  for (int col = 71; col < 79; ++col) time += static_cast<char>(screen.at(0, col).ch);
  EXPECT_EQ(time.substr(0, 6), "10:30:");
  expected.text(0, 71, time);
  EXPECT_TRUE(screentest::ScreenIs(screen, expected));
}

// Resizing still acts: enlarged, the terminal shows the screen and takes keys again.
TEST_F(TooSmall, AfterEnlargingKeysActAgain) {
  terminal.set_size(24, 80);
  keys({keys::kEnter});  // dropped: the welcome box stays
  terminal.push_resize(25, 80);
  keys({keys::kEnter, keys::kEsc});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(terminal.bells(), 1);
}

}  // namespace
