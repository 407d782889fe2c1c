#include "kit/screen_copy.hpp"

#include <gtest/gtest.h>

#include "kit/print.hpp"
#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace {

class ScreenCopy : public kittest::KitTest {
 protected:
  // A shaded screen with a window whose output cursor stands at row 1, column 2 of its inside.
  void draw_window() {
    shade();
    ASSERT_TRUE(kit::open_window(desk, {.top = 4, .left = 10, .bottom = 8, .right = 30}, kit::Box::single,
                                 kit::Colors::same(0x1E)));
    kit::print(desk, "\nab");
  }
};

TEST_F(ScreenCopy, APutBackCopyBringsEveryCellAndTheCursorBackAndLeavesTheWindowsOpen) {
  draw_window();
  desk.present();
  const platform::Screen before = desk.screen();
  const auto copy = kit::copy_screen(desk);
  ASSERT_TRUE(copy);
  kit::print_screen(desk, 0, 0, 0x07, "C:\\>dir");
  kit::cursor_visible(desk, false);
  ASSERT_TRUE(kit::put_screen(desk, *copy));
  EXPECT_EQ(desk.screen(), before);
  ASSERT_TRUE(kit::active_window(desk));
  EXPECT_EQ(kit::active_window(desk)->inside, (kit::Rect{5, 11, 7, 29}));
}

TEST_F(ScreenCopy, ACopyThatHoldsNothingChangesNothingAndTellsOfMemory) {
  draw_window();
  const platform::Screen before = desk.screen();
  EXPECT_FALSE(kit::put_screen(desk, kit::ScreenCopy{}));
  EXPECT_EQ(desk.last_error(), kit::Error::memory);
  EXPECT_EQ(desk.screen(), before);
}

// The screen of before the program, put back over the program's last window: shown as it is,
// the cursor where that screen had it.
TEST_F(ScreenCopy, PresentAsIsLeavesTheCursorOutOfTheActiveWindow) {
  const auto dos_screen = kit::copy_screen(desk);
  ASSERT_TRUE(dos_screen);
  draw_window();
  ASSERT_TRUE(kit::put_screen(desk, *dos_screen));
  desk.present_as_is();
  EXPECT_EQ(terminal.shown().cursor().row, 0);
  EXPECT_EQ(terminal.shown().cursor().col, 0);
  desk.present();
  EXPECT_EQ(terminal.shown().cursor().row, 6);
  EXPECT_EQ(terminal.shown().cursor().col, 13);
}

}  // namespace
