#include "platform/pc/display.hpp"

#include <gtest/gtest.h>

#include "tests/support/screen_expect.hpp"

namespace {

using platform::BoxStyle;
using platform::Display;
using platform::Rect;
using platform::Screen;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

TEST(Display, FormattedOutputMovesOnAndLineEndsGoToTheNextRowsStart) {
  Screen screen;
  Display display(screen);
  display.move_to(1, 4);
  display.set_attr(0x1F);
  // "9:05" takes columns 4 to 7 of row 1. The line end goes to column 0 of row 2, not back to
  // column 4, so x, ä and y fill columns 0 to 2 and the position ends at 3.
  display.print("%d:%02d\nx", 9, 5);
  display.set_attr(0x70);
  display.write("\x84y");
  EXPECT_TRUE(ScreenRowsAre(screen, 0, {"", "    9:05", "xäy"}));
  EXPECT_TRUE(ScreenAttrsAre(screen, 1, {"7777FFFF7", "F@@7"}, {{'F', 0x1F}, {'@', 0x70}, {'7', 0x07}}));
  EXPECT_EQ(display.row(), 2);
  EXPECT_EQ(display.col(), 3);
}

TEST(Display, OutputPastTheRightEdgeOrTheLastRowIsNotShown) {
  Screen screen;
  Display display(screen);
  display.move_to(0, 77);
  display.print("%s", "abcdef");
  // The position counts characters that are not shown: 77 + 6 = 83, though just a, b and c fit in
  // columns 77 to 79. Nothing wraps into row 1.
  EXPECT_EQ(display.col(), 83);
  display.move_to(24, 0);
  // The line ends run below row 24 without scrolling, so z stays where it is and q is lost.
  display.write("z\n\nq");
  EXPECT_TRUE(ScreenRowsAre(screen, 0, {std::string(77, ' ') + "abc", ""}));
  EXPECT_TRUE(ScreenRowsAre(screen, 24, {"z"}));
}

TEST(Display, BoxesInEveryLineStyle) {
  Screen screen;
  Display display(screen);
  display.box(Rect{0, 0, 2, 3}, BoxStyle::single, 0x70);
  display.box(Rect{0, 5, 2, 8}, BoxStyle::double_line, 0x70);
  display.box(Rect{0, 10, 2, 13}, BoxStyle::double_across, 0x70);
  display.box(Rect{0, 15, 2, 18}, BoxStyle::double_down, 0x70);
  display.box(Rect{0, 20, 2, 23}, BoxStyle::solid, 0x70);
  EXPECT_TRUE(ScreenRowsAre(screen, 0,
                            {
                                // clang-format off
      "┌──┐ ╔══╗ ╒══╕ ╓──╖ ████",
      "│  │ ║  ║ │  │ ║  ║ █  █",
      "└──┘ ╚══╝ ╘══╛ ╙──╜ ████",
                                // clang-format on
                            }));
  // A box draws its frame alone: the cells inside keep attribute 0x07.
  EXPECT_TRUE(ScreenAttrsAre(screen, 1, {"@77@7"}, {{'@', 0x70}, {'7', 0x07}}));
}

TEST(Display, ClearsToTheEndOfTheLineAndOfTheScreen) {
  Screen screen;
  // An empty Rect stands for the whole screen.
  screen.fill(Rect{}, 'x', 0x07);
  Display display(screen);
  display.set_attr(0x4F);
  display.move_to(1, 78);
  display.clear_to_end_of_line();
  display.move_to(23, 2);
  display.clear_to_end_of_screen();
  const std::string full(80, 'x');
  EXPECT_TRUE(ScreenRowsAre(screen, 0, {full, std::string(78, 'x'), full}));
  EXPECT_TRUE(ScreenRowsAre(screen, 22, {full, "xx", ""}));
  // Cleared cells take the current attribute. Row 23 keeps its first two cells, but row 24 is
  // cleared from column 0, not from the column of the output position.
  EXPECT_TRUE(ScreenAttrsAre(screen, 23, {"77RRRR", "RRRR"}, {{'R', 0x4F}, {'7', 0x07}}));
}

TEST(Display, SavedRectangleComesBackCellForCell) {
  Screen screen;
  Display display(screen);
  display.fill(Rect{3, 5, 6, 30}, 0xB1, 0x08);
  display.move_to(4, 7);
  display.set_attr(0x1F);
  display.write("Zahl");
  const Screen before = screen;
  const auto saved = display.save(Rect{});
  // One cell for each place on the screen: 25 * 80 = 2000.
  EXPECT_EQ(saved.size(), 2000u);
  display.fill(Rect{0, 0, 24, 79}, ' ', 0x47);
  display.box(Rect{2, 15, 22, 65}, BoxStyle::double_line, 0x47);
  display.restore(Rect{}, saved);
  EXPECT_EQ(screen, before);
}

TEST(Display, CursorGoesToTheOutputPosition) {
  Screen screen;
  Display display(screen);
  display.move_to(24, 0);
  // move_to sets the output position; this call carries it over to the screen's cursor. Hiding the
  // cursor afterwards leaves its place unchanged.
  display.place_cursor();
  display.show_cursor(false);
  EXPECT_EQ(screen.cursor().row, 24);
  EXPECT_EQ(screen.cursor().col, 0);
  EXPECT_FALSE(screen.cursor().visible);
}

}  // namespace
