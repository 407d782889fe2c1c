// Where the PC screen stands on a tmux client, single cells read from pane captures, and texts
// handed to tmux's command parser.

#include "reminder/terminal/tmux_view.hpp"

#include <gtest/gtest.h>

namespace {

using reminder::terminal::CellPos;
using reminder::terminal::TmuxView;

TmuxView client_80x25_pane(int top, int left, int width, int height) {
  return TmuxView{.client_width = 80,
                  .client_height = 25,
                  .status_rows_on_top = 0,
                  .pane_shown = true,
                  .pane_top = top,
                  .pane_left = left,
                  .pane_width = width,
                  .pane_height = height};
}

TEST(TmuxView, ThePcScreenStandsOnThePaneWhenItHoldsAWholeScreenElseOnTheClient) {
  struct Case {
    const char* what;
    TmuxView view;
    CellPos origin;
  };
  TmuxView status_top = client_80x25_pane(0, 0, 80, 25);
  status_top.client_height = 26;
  status_top.status_rows_on_top = 1;
  TmuxView two_status_rows = status_top;
  two_status_rows.client_height = 27;
  two_status_rows.status_rows_on_top = 2;
  TmuxView right_pane = client_80x25_pane(0, 41, 80, 25);
  right_pane.client_width = 121;
  TmuxView lower_pane = client_80x25_pane(20, 0, 100, 30);
  lower_pane.client_width = 100;
  lower_pane.client_height = 51;
  lower_pane.status_rows_on_top = 1;
  TmuxView hidden = right_pane;
  hidden.pane_shown = false;
  TmuxView cut_off = right_pane;
  cut_off.client_width = 120;
  const Case cases[] = {
      {"one pane, status below", client_80x25_pane(0, 0, 80, 25), {0, 0}},
      {"status on top", status_top, {1, 0}},
      {"two status rows on top", two_status_rows, {2, 0}},
      {"right pane of a split", right_pane, {0, 41}},
      {"lower pane, larger than a PC screen", lower_pane, {21, 0}},
      {"pane too narrow", client_80x25_pane(0, 0, 79, 25), {0, 0}},
      {"pane too low", client_80x25_pane(0, 0, 80, 24), {0, 0}},
      {"pane in another window or zoomed away", hidden, {0, 0}},
      {"pane reaching past the client", cut_off, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(reminder::terminal::pc_screen_origin(c.view), c.origin) << c.what;
}

TEST(TmuxView, StatusRowsOnTop) {
  EXPECT_EQ(reminder::terminal::status_rows_on_top("on", "top"), 1);
  EXPECT_EQ(reminder::terminal::status_rows_on_top("3", "top"), 3);
  EXPECT_EQ(reminder::terminal::status_rows_on_top("off", "top"), 0);
  EXPECT_EQ(reminder::terminal::status_rows_on_top("2", "bottom"), 0);
}

TEST(TmuxView, ACapturedCellKeepsEveryColourChangeBeforeItAndItsCharacter) {
  struct Case {
    const char* what;
    std::string_view line;
    int col;
    std::string cell;
  };
  const Case cases[] = {
      {"plain", "abc", 1, "b"},
      {"colours add up", "a\x1b[31mb\x1b[1mcd", 3, "\x1b[31m\x1b[1md"},
      {"a change after the cell is left out", "ab\x1b[44mc", 1, "b"},
      {"two-byte and three-byte characters count as one cell", "\xc3\xa4\xe2\x94\x82x", 2, "x"},
      {"a box character", "a\x1b[32m\xe2\x94\x82", 1, "\x1b[32m\xe2\x94\x82"},
      {"past the end of the line a blank", "\x1b[7mab", 5, "\x1b[7m "},
      {"a hyperlink is skipped", "\x1b]8;;http://x\x1b\\ab", 1, "b"},
      {"control bytes and other sequences are dropped", "\x07\x1b[2Ja\x1b[?25lb", 1, "b"},
      {"a broken sequence at the end", "ab\x1b[3", 2, " "},
  };
  for (const Case& c : cases) EXPECT_EQ(reminder::terminal::captured_cell(c.line, c.col), c.cell) << c.what;
}

TEST(TmuxView, ALiteralForTmuxExpandsNothing) {
  EXPECT_EQ(reminder::terminal::tmux_literal("Es ist jetzt 10:15 Uhr!"), "\"Es ist jetzt 10:15 Uhr!\"");
  EXPECT_EQ(reminder::terminal::tmux_literal("#{pane_id} $HOME \"x\" \\ ;"),
            "\"##{pane_id} \\$HOME \\\"x\\\" \\\\ ;\"");
  EXPECT_EQ(reminder::terminal::tmux_literal("a\nb\x1b"
                                             "c"),
            "\"abc\"");
}

TEST(TmuxView, AListingFallsIntoItsLinesAndFieldsWithNoPieceAfterTheLastSeparator) {
  using Pieces = std::vector<std::string_view>;
  struct Case {
    const char* what;
    std::string_view text;
    char separator;
    Pieces pieces;
  };
  const Case cases[] = {
      {"nothing", "", '\n', {}},
      {"one line without its end", "a b", '\n', {"a b"}},
      {"line ends after each line", "a\nb\n", '\n', {"a", "b"}},
      {"an empty line in between", "a\n\nb", '\n', {"a", "", "b"}},
      {"a line end alone", "\n", '\n', {""}},
      {"tab-separated fields", "1\t\t3", '\t', {"1", "", "3"}},
      {"an empty last field is lost", "1\t2\t", '\t', {"1", "2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(reminder::terminal::listing_pieces(c.text, c.separator), c.pieces) << c.what;
}

TEST(TmuxView, AWindowIsLookedUpByItsIdInAListingAndAbsentMeansGone) {
  using reminder::terminal::ListedWindow;
  struct Case {
    const char* what;
    std::string_view listing;
    std::string_view id;
    ListedWindow state;
  };
  const Case cases[] = {
      {"running", "@0 0\n@7 0\n", "@7", ListedWindow::running},
      {"its pane kept dead", "@0 0\n@7 1\n", "@7", ListedWindow::ended},
      {"not listed any more", "@0 0\n@70 0\n", "@7", ListedWindow::gone},
      {"an empty answer", "", "@7", ListedWindow::gone},
      {"garbage", "no server running on /tmp/x\n@7\n", "@7", ListedWindow::gone},
      {"no id to look for", "@0 0\n 0\n", "", ListedWindow::gone},
  };
  for (const Case& c : cases) EXPECT_EQ(reminder::terminal::listed_window(c.listing, c.id), c.state) << c.what;
}

TEST(TmuxView, AReportIsReadAsWordsAndNumbers) {
  reminder::terminal::ReportReader pane(" @3 0\t41  80 25 0 1\n");
  std::string window;
  int top = -1, left = -1, width = -1, height = -1, zoomed = -1, active = -1;
  EXPECT_TRUE(pane.word(window) && pane.number(top) && pane.number(left) && pane.number(width) && pane.number(height) &&
              pane.number(zoomed) && pane.number(active));
  EXPECT_EQ(window, "@3");
  EXPECT_EQ(std::vector<int>({top, left, width, height, zoomed, active}), std::vector<int>({0, 41, 80, 25, 0, 1}));
  EXPECT_FALSE(pane.word(window));
  EXPECT_FALSE(pane.number(top));

  // A number ends where its digits end; the rest of its word is read next.
  reminder::terminal::ReportReader signs("+5 -7 12ab");
  int plus = 0, minus = 0, twelve = 0;
  std::string rest;
  EXPECT_TRUE(signs.number(plus) && signs.number(minus) && signs.number(twelve) && signs.word(rest));
  EXPECT_EQ(std::vector<int>({plus, minus, twelve}), std::vector<int>({5, -7, 12}));
  EXPECT_EQ(rest, "ab");

  for (const char* no_number : {"x1", "+", "-", "+-1", "99999999999", ""}) {
    reminder::terminal::ReportReader reader(no_number);
    int value = 42;
    EXPECT_FALSE(reader.number(value)) << no_number;
    EXPECT_EQ(value, 42) << no_number;
  }
}

}  // namespace
