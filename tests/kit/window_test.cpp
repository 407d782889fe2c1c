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

// B is the border, T the text, H the title and S the shadow; 7 is the background.
const std::map<char, std::uint8_t> kLegend = {{'7', 0x07}, {'B', 0x1F}, {'T', 0x1E}, {'H', 0x1B}, {'S', 0x08}};

TEST_F(Window, ShadowAndTitleOverTheBackgroundAndBackAgain) {
  shade();
  const platform::Screen before = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, {.top = 2, .left = 3, .bottom = 6, .right = 20}, Box::single,
                               {.window = 0x1E, .border = 0x1F}));
  ASSERT_TRUE(kit::title(desk, "\xB4 Test \xC3", kit::TitlePlace::centred, 0x1B));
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
                                 // clang-format off
                                 "777777777777777777777777",
                                 "777BBBBBHHHHHHHHBBBBB777",
                                 "777BTTTTTTTTTTTTTTTTBSS7",
                                 "777BTTTTTTTTTTTTTTTTBSS7",
                                 "777BTTTTTTTTTTTTTTTTBSS7",
                                 "777BBBBBBBBBBBBBBBBBBSS7",
                                 "77777SSSSSSSSSSSSSSSSSS7",
                                 "777777777777777777777777",
                                 // clang-format on
                             },
                             kLegend));
  EXPECT_EQ(desk.screen().cursor().row, 3);
  EXPECT_EQ(desk.screen().cursor().col, 9);

  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), before.cells());
  EXPECT_FALSE(kit::active_window(desk));
}

TEST_F(Window, StackedWindowsCloseInTurnAndRestoreEachLayer) {
  shade();
  const platform::Screen before = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, {.top = 0, .left = 0, .bottom = 10, .right = 40}, Box::double_line,
                               {.window = 0x1E, .border = 0x1F}));
  kit::shadow(desk);
  // Taken after the shadow, since closing the second window must bring that back too.
  const platform::Screen first = desk.screen();
  ASSERT_TRUE(
      kit::open_window(desk, {.top = 5, .left = 30, .bottom = 12, .right = 60}, Box::single, kit::Colors::same(0x4E)));
  kit::shadow(desk);
  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), first.cells());
  ASSERT_TRUE(kit::close_window(desk));
  EXPECT_EQ(desk.screen().cells(), before.cells());
  EXPECT_FALSE(kit::close_window(desk));
  EXPECT_EQ(desk.last_error(), kit::Error::no_active_window);
}

// The frame ends at column 78, so one of the two shadow columns fits, and the row below runs from
// 72 to 79. Closing must restore the cells under the cut shadow as well.
TEST_F(Window, ShadowIsCutAtTheScreenEdge) {
  shade();
  const platform::Screen before = desk.screen();
  ASSERT_TRUE(kit::open_window(desk, {.top = 20, .left = 70, .bottom = 23, .right = 78}, Box::single,
                               {.window = 0x1E, .border = 0x1F}));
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
  ASSERT_TRUE(kit::open_window(desk, {.top = 0, .left = 0, .bottom = 4, .right = 19}, Box::double_line,
                               {.window = 0x1E, .border = 0x1F}));
  kit::title(desk, "\xB9 Eintrag \xCC", kit::TitlePlace::left, 0x1F);
  kit::border_text(desk, "[ESC]=Abbruch", kit::Border::bottom, 5, 0x1F);
  // 30 is more than the 18 columns inside, so the line is cut there and joined to both borders
  // with pieces that fit a single line to a double border.
  kit::window_line(desk, 1, 0, 30, Box::single, 0x1F);
  ASSERT_TRUE(
      kit::open_window(desk, {.top = 5, .left = 0, .bottom = 9, .right = 19}, Box::single, kit::Colors::same(0x30)));
  kit::window_line(desk, 2, 0, 30, Box::single, 0x30);
  // Columns 3 to 6 touch no border, so no joints are drawn.
  kit::window_line(desk, 0, 3, 4, Box::double_line, 0x30);
  ASSERT_TRUE(kit::open_window(desk, {.top = 10, .left = 0, .bottom = 12, .right = 9}, Box::double_top,
                               kit::Colors::same(0x30)));
  ASSERT_TRUE(kit::open_window(desk, {.top = 13, .left = 0, .bottom = 15, .right = 9}, Box::double_side,
                               kit::Colors::same(0x30)));
  // Without a border one row is enough. As the newest window it is also the one for which the
  // title below is refused.
  ASSERT_TRUE(
      kit::open_window(desk, {.top = 16, .left = 0, .bottom = 16, .right = 9}, Box::none, kit::Colors::same(0x30)));
  EXPECT_TRUE(
      ScreenRowsAre(desk.screen(), 0,
                    {
                        // clang-format off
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
                        // clang-format on
                    }));
  EXPECT_FALSE(kit::title(desk, "x", kit::TitlePlace::left, 0x30));
  EXPECT_EQ(desk.last_error(), kit::Error::no_border);
}

TEST_F(Window, FailuresSetTheLastError) {
  using kit::Error;
  struct Case {
    kit::Rect frame;
    int box;
    Error error;
  };
  const Case cases[] = {
      {{.top = 0, .left = 0, .bottom = 25, .right = 79}, 0, Error::invalid_coordinates},
      {{.top = 5, .left = 5, .bottom = 4, .right = 10}, 0, Error::invalid_coordinates},
      {{.top = 0, .left = 0, .bottom = 1, .right = 10}, 0, Error::invalid_coordinates},
      {{.top = 0, .left = 0, .bottom = 10, .right = 80}, 1, Error::invalid_coordinates},
      {{.top = 0, .left = 0, .bottom = 10, .right = 10}, 4, Error::invalid_box},
      {{.top = -1, .left = 0, .bottom = 3, .right = 3}, 5, Error::invalid_coordinates},
  };
  for (const Case& c : cases) {
    const auto& f = c.frame;
    EXPECT_FALSE(kit::open_window(desk, f, static_cast<Box>(c.box), kit::Colors::same(7)));
    EXPECT_EQ(desk.last_error(), c.error) << f.top << " " << f.left << " " << f.bottom << " " << f.right;
  }
  EXPECT_FALSE(kit::active_window(desk));
  EXPECT_FALSE(kit::print(desk, "x"));
  EXPECT_EQ(desk.last_error(), kit::Error::no_active_window);
  ASSERT_TRUE(
      kit::open_window(desk, {.top = 0, .left = 0, .bottom = 2, .right = 9}, Box::single, kit::Colors::same(7)));
  EXPECT_FALSE(kit::title(desk, "much too long", kit::TitlePlace::centred, 7));
  EXPECT_EQ(desk.last_error(), kit::Error::too_long);
}

TEST_F(Window, OpenCentredKeepsTheSize) {
  ASSERT_TRUE(kit::open_centred(desk, kit::Centre::both, {.top = 0, .left = 0, .bottom = 12, .right = 62},
                                Box::double_line, kit::Colors::same(7)));
  EXPECT_EQ(kit::inner(desk).active()->frame, (platform::Rect{6, 8, 18, 70}));
  ASSERT_TRUE(kit::open_centred(desk, kit::Centre::across, {.top = 17, .left = 0, .bottom = 21, .right = 44},
                                Box::single, kit::Colors::same(7)));
  EXPECT_EQ(kit::inner(desk).active()->frame, (platform::Rect{17, 17, 21, 61}));
}

TEST_F(Window, FillCharacterAndBlackAndWhiteMapping) {
  desk.set_attr_map([](std::uint8_t a) { return static_cast<std::uint8_t>(a == 0x1F ? 0x70 : 0x07); });
  desk.set_fill_char(0xB0);
  ASSERT_TRUE(kit::open_window(desk, {.top = 0, .left = 0, .bottom = 2, .right = 4}, Box::single,
                               {.window = 0x1E, .border = 0x1F}));
  desk.set_fill_char(' ');
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 0, {"┌───┐", "│░░░│", "└───┘"}));
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 0, {"WWWWW", "W777W", "WWWWW"}, {{'W', 0x70}, {'7', 0x07}}));
  EXPECT_EQ(kit::inner(desk).active()->text_attr, 0x1E);
}

}  // namespace
