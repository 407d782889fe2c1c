#include "kit/print.hpp"

#include <gtest/gtest.h>

#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

using kit::Box;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

class Print : public kittest::KitTest {
 protected:
  void SetUp() override {
    // Leaves 10 columns and 3 rows inside the border.
    ASSERT_TRUE(kit::open_window(desk, {.top = 0, .left = 0, .bottom = 4, .right = 11}, Box::single,
                                 {.window = 0x70, .border = 0x30}));
  }
};

TEST_F(Print, AttributeSwitchesLineEndsAndBell) {
  kit::print(desk, "\n Ende? (J/n) " + kit::attr_switch(0x6E) + "J\b");
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 0, {"┌──────────┐", "│          │", "│ Ende? (J/│", "│n) J      │"}));
  EXPECT_TRUE(
      ScreenAttrsAre(desk.screen(), 2, {"077777777770", "0777Y777777"}, {{'0', 0x30}, {'7', 0x70}, {'Y', 0x6E}}));
  EXPECT_EQ(desk.screen().cursor().row, 3);
  EXPECT_EQ(desk.screen().cursor().col, 4);
  EXPECT_EQ(kit::active_window(desk)->attr, 0x6E);

  kit::print(desk, "\a\r*");
  EXPECT_EQ(terminal.bells(), 1);
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 3, {"│*) J      │"}));
}

TEST_F(Print, FullRowWrapsOnlyWithTheNextCharacterAndTheWindowScrolls) {
  kit::print(desk, "0123456789\n");
  kit::print(desk, "abcdefghij");
  EXPECT_EQ(kit::active_window(desk)->row, 1);
  kit::print(desk, "k\nl\tm");
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 1, {"│abcdefghij│", "│k         │", "│l       m │", "└──────────┘"}));
  kit::print(desk, "\n");
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 1, {"│k         │", "│l       m │", "│          │", "└──────────┘"}));
}

TEST_F(Print, CentredFormattedInWindowAndOnScreen) {
  kit::print_f(desk, "\n%s %d", "Nr.", 7);
  kit::print(desk, "\n");
  kit::print_centred(desk, "Mitte");
  kit::print_at(desk, 0, 8, 0x4E, "abcdef");
  kit::print_screen(desk, 4, 9, 0x07, "xyzuvw");
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 0,
                            {"┌──────────┐", "│        ab│", "│Nr. 7     │", "│  Mitte   │", "└────────xyzuvw"}));
  EXPECT_EQ(kit::active_window(desk)->col, 7);
  EXPECT_FALSE(kit::print_at(desk, 3, 0, 0x07, "x"));
  EXPECT_EQ(desk.last_error(), kit::Error::invalid_coordinates);
  EXPECT_FALSE(kit::move_cursor(desk, 0, 10));
  ASSERT_TRUE(kit::move_cursor(desk, 2, 9));
  EXPECT_EQ(desk.screen().cursor().row, 3);
  EXPECT_EQ(desk.screen().cursor().col, 10);
}

TEST_F(Print, AnEscapeWithoutTheSwitchIsAFormatError) {
  // The literal is split because B is a hex digit. The escape is dropped, the rest is still
  // printed and the result is false.
  EXPECT_FALSE(kit::print(desk,
                          "a\x1B"
                          "Bc"));
  EXPECT_EQ(desk.last_error(), kit::Error::invalid_format);
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 1, {"│aBc       │"}));
}

}  // namespace
