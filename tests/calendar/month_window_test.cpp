// The "Monatskalender" dialog and the window grid: weeks from Monday, the calendar week after
// each Sunday, today marked, a bad month refused with the bell.

#include "calendar/screens/month_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

class MonthWindow : public screentest::FullScreenTest {
 protected:
  void open_dialog(std::string_view month_year) {
    keys({keys::kEnter, keys::alt('k')});
    type(month_year);
    keys({keys::kEnter});
  }
};

// The dialog's window over the main screen with the given inside rows from the prompt row on.
Picture dialog_picture(const std::vector<std::string>& inside) {
  Picture p = screentest::main_screen_15_march_1995();
  std::vector<std::string> rows = {"┌──────┤ Monatskalender ├───────┐", "│                               │",
                                   "│                               │"};
  for (const auto& row : inside) rows.push_back("│" + row + "│");
  while (rows.size() < 13) rows.push_back("│                               │");
  rows.push_back("└───────────────────────────────┘");
  p.block(6, 22, rows, 'T');
  p.shadow(6, 22, 19, 54);
  return p;
}

TEST_F(MonthWindow, March1995WithTodayMarked) {
  open_dialog("0395");
  Picture p = dialog_picture({
      // clang-format off
      "      Monat/Jahr: 03.95        ",
      "                               ",
      "    Mo Di Mi Do Fr Sa So KW    ",
      "           1  2  3  4  5  9    ",
      "     6  7  8  9 10 11 12 10    ",
      "    13 14 15 16 17 18 19 11    ",
      "    20 21 22 23 24 25 26 12    ",
      "    27 28 29 30 31       13    ",
      // clang-format on
  });
  p.attr_run(9, 41, 5, 'F');
  for (int row = 11; row <= 16; ++row) p.attrs(row, 48, "WW");
  p.attrs(14, 33, "RR");
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, p));
  EXPECT_FALSE(screen.cursor().visible);
}

TEST_F(MonthWindow, October1995StartsOnASundayAndHasSixWeeks) {
  open_dialog("1095");
  Picture p = dialog_picture({
      // clang-format off
      "      Monat/Jahr: 10.95        ",
      "                               ",
      "    Mo Di Mi Do Fr Sa So KW    ",
      "                       1 39    ",
      "     2  3  4  5  6  7  8 40    ",
      "     9 10 11 12 13 14 15 41    ",
      "    16 17 18 19 20 21 22 42    ",
      "    23 24 25 26 27 28 29 43    ",
      "    30 31                44    ",
      // clang-format on
  });
  p.attr_run(9, 41, 5, 'F');
  for (int row = 11; row <= 17; ++row) p.attrs(row, 48, "WW");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
}

TEST_F(MonthWindow, April1995EndsOnASundayWithoutAClosingRow) {
  open_dialog("0495");
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(screen, 16,
                                 {
                                     "░░░░░░░░░░░░░░░░░░░░░░│    24 25 26 27 28 29 30 17    │Di Mi Do Fr Sa So KW    │",
                                     "░░░░░░░░░░░░░░░░░░░░░░│                               │    1  2  3  4  5  9    │",
                                 }));
}

TEST_F(MonthWindow, AMonthOutside1To12RingsTheBellAndAsksAgain) {
  for (const char* month_year : {"1395", "0095", "03  "}) {
    SCOPED_TRACE(month_year);
    start_over();
    keys({keys::kEnter, keys::alt('k')});
    type(month_year);
    keys({keys::kEnter});
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_TRUE(screen.cursor().visible);
    EXPECT_TRUE(testsupport::ScreenRowsAre(
        screen, 10, {"░░░░░░░░░░░░░░░░░░░░░░│                               │░░░░░░░░░░░░░░░░░░░░░░░░░"}));
  }
}

TEST_F(MonthWindow, EscClosesTheDialogAndShowsThePointerAgain) {
  session.settings.mouse = true;
  keys({keys::kEnter, keys::alt('k')});
  type("13");
  keys({keys::kEnter, keys::kEsc});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), screentest::main_screen_15_march_1995()));
  EXPECT_TRUE(terminal.pointer_visible());
}

TEST_F(MonthWindow, AnyKeyClosesTheShownMonth) {
  session.settings.mouse = true;
  open_dialog("0395");
  keys({keys::from_char('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), screentest::main_screen_15_march_1995()));
  EXPECT_TRUE(terminal.pointer_visible());
}

TEST_F(MonthWindow, ReachedThroughTheUtilityMenu) {
  keys({keys::kEnter, keys::from_char('u'), keys::from_char('k')});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_NE(screen.row_text(6).find("┌──────┤ Monatskalender ├───────┐"), std::string::npos) << screen.text();
}

// F1 tells of the dialog, wherever Alt-K was pressed (here over the highlighted " Datei "
// item and inside the search dialog's form); the month field has its own category.
TEST_F(MonthWindow, F1ShowsTheDialogsOwnHelp) {
  std::filesystem::copy_file(std::string(KMX_SOURCE_DIR) + "/calendar/help/KALMERIX.HLP", session.files.help,
                             std::filesystem::copy_options::overwrite_existing);
  for (const auto& before :
       {std::vector<keys::Key>{keys::kEnter, keys::alt('k')},
        std::vector<keys::Key>{keys::kEnter, keys::from_char('l'), keys::from_char('s'), keys::alt('k')}}) {
    start_over();
    for (const keys::Key key : before) terminal.push_key(key);
    keys({keys::kF1});
    const platform::Screen& help = screen_when_waiting();
    EXPECT_NE(help.row_text(2).find("┤ Monatskalender: Monat und Jahr ├"), std::string::npos) << help.text();
  }
  start_over();
  keys({keys::kEnter, keys::alt('k')});
  type("0395");
  keys({keys::kEnter, keys::kF1});
  const platform::Screen& grid_help = screen_when_waiting();
  EXPECT_NE(grid_help.row_text(2).find("┤ Kalender ├"), std::string::npos) << grid_help.text();
}

// After a nested dialog (Alt-K in the month field, the quit question's N) the field has its
// cursor again, where it was, and typing goes on there.
TEST_F(MonthWindow, TheCursorComesBackAfterANestedDialog) {
  for (const keys::Key nested : {keys::alt('k'), keys::alt('x')}) {
    start_over();
    keys({keys::kEnter, keys::alt('k')});
    type("12");
    keys({nested, keys::kEsc});
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_TRUE(screen.cursor().visible);
    EXPECT_EQ(screen.cursor().row, 9);
    EXPECT_EQ(screen.cursor().col, 44);
    start_over();
    keys({keys::kEnter, keys::alt('k')});
    type("12");
    keys({nested, keys::kEsc});
    type("95");
    keys({keys::kEnter});
    EXPECT_NE(screen_when_waiting().text().find("25 26 27 28 29 30 31 52"), std::string::npos);
  }
}

}  // namespace
