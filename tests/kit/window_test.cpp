#include "kit/window.hpp"

#include <gtest/gtest.h>

#include "kit/print.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

using kit::Box;
using kittest::shaded;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

class Window : public kittest::KitTest {};

const std::map<char, std::uint8_t> kLegend = {{'7', 0x07}, {'B', 0x1F}, {'T', 0x1E}, {'H', 0x1B}, {'S', 0x08}};

TEST_F(Window, ShadowAndTitleOverTheBackgroundAndBackAgain) {
  shade();
  const platform::Screen before = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, 2, 3, 6, 20, Box::single, 0x1F, 0x1E));
  ASSERT_TRUE(kit::title(desk, "\xB4 Test \xC3", kit::kTitleCentred, 0x1B));
  ASSERT_TRUE(kit::shadow(desk));
  kit::print(desk, "Hallo");

  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 1,
                            {
                                shaded("", 0),
                                shaded("░░░┌────┤ Test ├────┐", 21),
                                shaded("░░░│Hallo           │", 21),
                                shaded("░░░│                │", 21),
                                shaded("░░░│                │", 21),
                                shaded("░░░└────────────────┘", 21),
                                shaded("", 0),
                            }));
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 1,
                             {
                                 "777777777777777777777777",
                                 "777BBBBBHHHHHHHHBBBBB777",
                                 "777BTTTTTTTTTTTTTTTTBSS7",
                                 "777BTTTTTTTTTTTTTTTTBSS7",
                                 "777BTTTTTTTTTTTTTTTTBSS7",
                                 "777BBBBBBBBBBBBBBBBBBSS7",
                                 "77777SSSSSSSSSSSSSSSSSS7",
                                 "777777777777777777777777",
                             },
                             kLegend));
  EXPECT_EQ(desk.screen().cursor().row, 3);
  EXPECT_EQ(desk.screen().cursor().col, 9);

  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), before.cells());
  EXPECT_EQ(desk.active(), nullptr);
}

TEST_F(Window, StackedWindowsCloseInTurnAndRestoreEachLayer) {
  shade();
  const platform::Screen before = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, 0, 0, 10, 40, Box::double_line, 0x1F, 0x1E));
  kit::shadow(desk);
  const platform::Screen first = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, 5, 30, 12, 60, Box::single, 0x4E, 0x4E));
  kit::shadow(desk);
  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), first.cells());
  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), before.cells());
  EXPECT_FALSE(kit::close_window(desk));
  EXPECT_EQ(desk.last_error(), 4);
}

TEST_F(Window, ShadowIsCutAtTheScreenEdge) {
  shade();
  const platform::Screen before = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, 20, 70, 23, 78, Box::single, 0x1F, 0x1E));
  ASSERT_TRUE(kit::shadow(desk));
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 20,
                             {
                                 std::string(70, '7') + "BBBBBBBBB7",
                                 std::string(70, '7') + "BTTTTTTTBS",
                                 std::string(70, '7') + "BTTTTTTTBS",
                                 std::string(70, '7') + "BBBBBBBBBS",
                                 std::string(72, '7') + "SSSSSSSS",
                             },
                             kLegend));
  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), before.cells());
}

TEST_F(Window, BoxTypesTitlesBorderTextsAndLines) {
  ASSERT_TRUE(kit::open_window(desk, 0, 0, 4, 19, Box::double_line, 0x1F, 0x1E));
  kit::title(desk, "\xB9 Eintrag \xCC", kit::kTitleLeft, 0x1F);
  kit::border_text(desk, "[ESC]=Abbruch", kit::kBorderBottom, 5, 0x1F);
  kit::window_line(desk, 1, 0, 30, Box::single, 0x1F);
  ASSERT_TRUE(kit::open_window(desk, 5, 0, 9, 19, Box::single, 0x30, 0x30));
  kit::window_line(desk, 2, 0, 30, Box::single, 0x30);
  kit::window_line(desk, 0, 3, 4, Box::double_line, 0x30);
  ASSERT_TRUE(kit::open_window(desk, 10, 0, 12, 9, Box::double_top, 0x30, 0x30));
  ASSERT_TRUE(kit::open_window(desk, 13, 0, 15, 9, Box::double_side, 0x30, 0x30));
  ASSERT_TRUE(kit::open_window(desk, 16, 0, 16, 9, Box::none, 0x30, 0x30));
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 0,
                            {
                                "╔╣ Eintrag ╠═══════╗",
                                "║                  ║",
                                "╟──────────────────╢",
                                "║                  ║",
                                "╚════[ESC]=Abbruch═╝",
                                "┌──────────────────┐",
                                "│   ════           │",
                                "│                  │",
                                "├──────────────────┤",
                                "└──────────────────┘",
                                "╒════════╕",
                                "│        │",
                                "╘════════╛",
                                "╓────────╖",
                                "║        ║",
                                "╙────────╜",
                                "",
                            }));
  EXPECT_FALSE(kit::title(desk, "x", kit::kTitleLeft, 0x30));
  EXPECT_EQ(desk.last_error(), 10);
}

TEST_F(Window, FailuresSetTheLastError) {
  struct Case {
    int top, left, bottom, right, box, error;
  };
  for (const Case& c : {Case{0, 0, 25, 79, 0, 5}, Case{5, 5, 4, 10, 0, 5}, Case{0, 0, 1, 10, 0, 5},
                        Case{0, 0, 10, 80, 1, 5}, Case{0, 0, 10, 10, 4, 9}, Case{-1, 0, 3, 3, 5, 5}}) {
    EXPECT_FALSE(kit::open_window(desk, c.top, c.left, c.bottom, c.right, static_cast<Box>(c.box), 7, 7));
    EXPECT_EQ(desk.last_error(), c.error) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
  }
  EXPECT_TRUE(desk.windows().empty());
  EXPECT_FALSE(kit::print(desk, "x"));
  EXPECT_EQ(desk.last_error(), 4);
  ASSERT_TRUE(kit::open_window(desk, 0, 0, 2, 9, Box::single, 7, 7));
  EXPECT_FALSE(kit::title(desk, "much too long", kit::kTitleCentred, 7));
  EXPECT_EQ(desk.last_error(), 8);
}

TEST_F(Window, OpenCentredKeepsTheSize) {
  ASSERT_TRUE(kit::open_centred(desk, kit::kCentreAcross | kit::kCentreDown, 0, 0, 12, 62, Box::double_line, 7, 7));
  EXPECT_EQ(desk.active()->frame, (platform::Rect{6, 8, 18, 70}));
  ASSERT_TRUE(kit::open_centred(desk, kit::kCentreAcross, 17, 0, 21, 44, Box::single, 7, 7));
  EXPECT_EQ(desk.active()->frame, (platform::Rect{17, 17, 21, 61}));
}

TEST_F(Window, FillCharacterAndBlackAndWhiteMapping) {
  desk.set_attr_map([](std::uint8_t a) { return static_cast<std::uint8_t>(a == 0x1F ? 0x70 : 0x07); });
  desk.set_fill_char(0xB0);
  ASSERT_TRUE(kit::open_window(desk, 0, 0, 2, 4, Box::single, 0x1F, 0x1E));
  desk.set_fill_char(' ');
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 0, {"┌───┐", "│░░░│", "└───┘"}));
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 0, {"WWWWW", "W777W", "WWWWW"}, {{'W', 0x70}, {'7', 0x07}}));
  EXPECT_EQ(desk.active()->text_attr, 0x1E);
}

}  // namespace
