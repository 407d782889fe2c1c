// The main screen of the full-screen calendar: what it shows after the start, the welcome box,
// the quit question, the version box, the clock and the ways out.

#include "calendar/screens/main_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

// These tests feed keys and clicks to the calendar on a simulated terminal and compare the screen,
// or the way the program ended, with what is expected. Input is queued first;
// screen_when_waiting() then gives the screen at the point where the queue is used up, and run()
// tells whether the program ended and with which code. Expected screens start from the finished
// main screen and get windows painted over it. The first Enter in a queue closes the welcome box,
// so nearly every test begins with it. keys(...) queues input, while keys:: before a name means
// the namespace, as lookup before :: ignores functions.
class MainScreen : public screentest::FullScreenTest {};

// The welcome box over the main screen, before the menu bar is drawn.
Picture welcome_picture() {
  // Starts from the finished main screen and takes back what comes later: the first 51 columns of
  // the top row lose the colours of the selection and the hot letters.
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 0, 51, 'M');
  p.block(8, 20,
          {
              // clang-format off
              "╔══════════════════════════════════════╗",
              "║                                      ║",
              "║            KALMERIX 3.60             ║",
              "║    Kleines Terminkalenderprogramm    ║",
              "║                                      ║",
              "║       Terminkalender für Linux       ║",
              "║                                      ║",
              "╚══════════════════════════════════════╝",
              // clang-format on
          },
          'B');
  // Corners of the box: 8 rows from row 8 end at row 15, and 40 columns from column 20 end at
  // column 59.
  p.shadow(8, 20, 15, 59);
  // The blanks behind the hint are needed: the 26 characters cover columns 1 to 26 and so wipe out
  // the program name that the main screen shows there.
  p.text(24, 1, " [F1] = Hilfe             ", 'M');
  return p;
}

// Paints the quit question over any screen. The picture is taken by value, so a caller can go on
// using its own copy without the window.
Picture quit_picture(Picture p) {
  p.block(
      9, 20,
      {
          // clang-format off
              "┌──────────────────────────────┐",
              "│                              │",
              "│ Programm beenden? (J/n) J    │",
              "│                              │",
              "└──────────────────────────────┘",
          // clang-format on
      },
      'T');
  // The preset answer has its own colour. It must be set after block(), which gives the entire
  // window one attribute.
  p.attrs(11, 46, "J");
  p.shadow(9, 20, 13, 51);
  return p;
}

TEST_F(MainScreen, AfterTheWelcomeBoxTheMenuBarWaitsOverTheWholeMainScreen) {
  keys({keys::kEnter});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), screentest::main_screen_15_march_1995()));
}

TEST_F(MainScreen, WelcomeBoxShowsTheHelpHintOnTheStatusLineUntilAKeyComes) {
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), welcome_picture()));
}

// The month title reads 1/100 because the year is counted from 1900. 1 January 2000 is a Saturday,
// so the first row holds two days and is numbered week 0, and the 31st needs a sixth row.
TEST_F(MainScreen, FromThe27thTheCalendarWindowShowsTheNextMonth) {
  clock.set({1999, 12, 27, 8, 0, 0, 0});
  keys({keys::kEnter});
  const platform::Screen& screen = screen_when_waiting();
  // January 2000 has six weeks: the window's last line end scrolls its inside up by one row.
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(screen, 11,
                                 {
                                     // clang-format off
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░┌──────┤ Nächster Monat ├───────┐",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│                               │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│            1/100              │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│                               │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│    Mo Di Mi Do Fr Sa So KW    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│                    1  2  0    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│     3  4  5  6  7  8  9  1    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│    10 11 12 13 14 15 16  2    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│    17 18 19 20 21 22 23  3    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│    24 25 26 27 28 29 30  4    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│    31                    5    │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│    Heutiges Datum: 27.12.99   │",
                                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░└───────────────────────────────┘",
                                     // clang-format on
                                 }));
  // Row 22 is the line with today's date after the scroll. Its colour has to move up along with
  // the text: the 26 columns marked t run from 50 to 75, where the last digit of the date stands.
  EXPECT_TRUE(testsupport::ScreenAttrsAre(screen, 22, {std::string(47, '.') + "TTT" + std::string(26, 't') + "TTTT"},
                                          screentest::kLegend));
}

// Leaving from the bar asks no question. Afterwards the terminal must equal an untouched screen
// with a visible cursor, and the temporary file must not be left in the directory.
TEST_F(MainScreen, EscOnTheBarEndsAtOnceWithZeroAndTheShellScreenIsBack) {
  keys({keys::kEnter, keys::kEsc});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(terminal.shown().cells(), platform::Screen().cells());
  EXPECT_TRUE(terminal.shown().cursor().visible);
  EXPECT_FALSE(std::filesystem::exists(dir / "$TEMP.KMX"));
}

TEST_F(MainScreen, QuitQuestionStandsOverTheMenuWithAYellowJ) {
  keys({keys::kEnter, keys::alt('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), quit_picture(screentest::main_screen_15_march_1995())));
}

// Enter takes the preset J and Esc counts as N. Small and capital j are both accepted.
TEST_F(MainScreen, QuitQuestionAnswers) {
  struct Case {
    const char* name;
    std::initializer_list<keys::Key> answer;
    bool ends;
  };
  const Case cases[] = {
      {"Enter is J", {keys::kEnter}, true}, {"j", {keys::from_char('j')}, true}, {"J", {keys::from_char('J')}, true},
      {"N", {keys::from_char('N')}, false}, {"Esc is N", {keys::kEsc}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each round, since the case before may have ended the program or left keys and a
    // screen behind.
    start_over();
    keys({keys::kEnter, keys::alt('x')});
    keys(c.answer);
    const screentest::Outcome outcome = run();
    EXPECT_EQ(outcome.ended, c.ends);
    if (c.ends) {
      EXPECT_EQ(outcome.code, 0);
    } else {
      // After N the program goes on waiting for input, so the terminal still shows its screen: the
      // main screen without the question.
      EXPECT_TRUE(ScreenIs(terminal.shown(), screentest::main_screen_15_march_1995()));
    }
  }
}

// With the mouse on, only a click on a letter of the question answers it; a stray click (or one
// on an 'n' of "beenden") is no J.
TEST_F(MainScreen, WithTheMouseOnlyAClickOnJOrNAnswersTheQuitQuestion) {
  // The two flags describe three outcomes: a click on J ends the program, one on N closes the
  // window, and any other click leaves the question standing. The window starts at column 20, so
  // the J in "(J/n)", 21 characters further on, is at column 41 and the preset J at 46.
  struct Case {
    const char* name;
    int row, col;
    bool ends;
    bool closes;
  };
  const Case cases[] = {
      {"the J of (J/n)", 11, 41, true, true},      {"the highlighted J", 11, 46, true, true},
      {"the n of (J/n)", 11, 43, false, true},     {"the n of beenden", 11, 36, false, false},
      {"inside the window", 10, 30, false, false}, {"outside the window", 3, 3, false, false},
  };
  session.settings.mouse = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_over();
    keys({keys::kEnter, keys::alt('x')});
    terminal.push_click(c.row, c.col);
    const screentest::Outcome outcome = run();
    EXPECT_EQ(outcome.ended, c.ends);
    // Once the program has ended there is no main screen left to compare.
    if (c.ends) continue;
    const Picture expected = screentest::main_screen_15_march_1995();
    EXPECT_TRUE(ScreenIs(terminal.shown(), c.closes ? expected : quit_picture(expected)));
  }
}

// The keys after the first Alt-X would otherwise open the version box, the shell, the calendar or
// a second question. The picture must show one quit window and nothing else.
TEST_F(MainScreen, HotKeysAreOffWhileTheQuitQuestionWaits) {
  keys({keys::kEnter, keys::alt('x'), keys::ctrl('v'), keys::alt('s'), keys::alt('k'), keys::alt('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), quit_picture(screentest::main_screen_15_march_1995())));
}

// Guards against hot keys that stay switched off after the question is answered: the second Alt-X
// has to bring it up again.
TEST_F(MainScreen, AfterNoTheHotKeysWorkAgain) {
  keys({keys::kEnter, keys::alt('x'), keys::from_char('n'), keys::alt('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), quit_picture(screentest::main_screen_15_march_1995())));
}

// The box covers rows 14 to 18 and columns 2 to 54, 53 columns in all.
TEST_F(MainScreen, VersionBox) {
  keys({keys::kEnter, keys::ctrl('v')});
  Picture p = screentest::main_screen_15_march_1995();
  p.block(14, 2,
          {
              // clang-format off
              "┌────────────────────┤ Version ├────────────────────┐",
              "│                                                   │",
              "│   KALMERIX 3.60, 3.60.70 vom 05.02.92             │",
              "│                                                   │",
              "└───────────────────────────────────────────────────┘",
              // clang-format on
          },
          'v');
  // The frame has another colour than the inside. block() has painted everything as inside, so the
  // top and bottom rows and then the two side columns are set afterwards.
  p.attr_run(14, 2, 53, 'V').attr_run(18, 2, 53, 'V');
  for (int row = 15; row <= 17; ++row) p.attrs(row, 2, "V").attrs(row, 54, "V");
  p.shadow(14, 2, 18, 54);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
}

// The x closes the box and is used up by that; nothing else may change on the main screen.
TEST_F(MainScreen, VersionBoxClosesOnAnyKey) {
  keys({keys::kEnter, keys::ctrl('v'), keys::from_char('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), screentest::main_screen_15_march_1995()));
}

// The field on the status line has a fixed width, and the end of a path, with the file name, tells
// more than its start. The separators to the right must stay in their columns.
TEST_F(MainScreen, LongPrinterNamesShowTheirEnd) {
  session.settings.printer = "C:\\DRUCK\\AUSGABE.TXT";
  keys({keys::kEnter});
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen_when_waiting(), 24, {"  Terminkalender für Linux │ Drucker: ...AUSGABE.TXT │ Alt-X = Programm beenden "}));
}

// Names of up to 14 characters are shown whole. From 15 on the result is three dots and the last
// 11 characters, 14 again: of "C:\DRUCK\AB.TXT" there remains "RUCK\AB.TXT".
TEST(PrinterField, FifteenCharactersAndMoreAreCut) {
  EXPECT_EQ(calendar::printer_field("LPT1"), "LPT1");
  EXPECT_EQ(calendar::printer_field("C:\\DRUCK\\A.TXT"), "C:\\DRUCK\\A.TXT");  // 14
  EXPECT_EQ(calendar::printer_field("C:\\DRUCK\\AB.TXT"), "...RUCK\\AB.TXT");  // 15
  EXPECT_EQ(calendar::printer_field("C:\\DRUCK\\AUSGABE.TXT"), "...AUSGABE.TXT");
}

TEST_F(MainScreen, ClockRunsOnPastMidnight) {
  // Two seconds before midnight; the 3000 milliseconds of idling below carry the clock to one
  // second past it. The time is set before start_over(), which is handed this clock.
  clock.set({1995, 3, 14, 23, 59, 58, 0});
  start_over(&clock);
  terminal.set_idle_limit(1);
  keys({keys::kEnter});
  terminal.push_idle(3000);
  const platform::Screen& screen = screen_when_waiting();
  // The tick count starts again at 0 at midnight; the clock must not wait a day for it.
  std::string shown;
  // Reads hours and minutes with their colons from columns 71 to 76 and leaves out the seconds.
  // The cast to char is enough because digits and colons are ASCII.
  for (int col = 71; col < 77; ++col) shown += static_cast<char>(screen.at(0, col).ch);
  EXPECT_EQ(shown, "00:00:");
}

// The refresh of the clock comes due about every second too, but not on the second's boundary:
// waiting for it as well would wake the program twice a second.
TEST_F(MainScreen, WaitingForAKeyWakesOnceASecondOnItsBoundary) {
  clock.set({1995, 3, 14, 10, 0, 0, 300});
  start_over(&clock);
  terminal.set_idle_limit(1);
  keys({keys::kEnter});
  terminal.push_idle(10000);
  std::vector<int> woken_at_ms;
  terminal.on_present([this, &woken_at_ms](const platform::Screen&) {
    const platform::DateTime now = clock.now();
    woken_at_ms.push_back(now.second * 1000 + now.millisecond);
  });
  screen_when_waiting();
  // The first screens come at once; then one wake a second, each on the second's boundary.
  const auto first_wake = std::find_if(woken_at_ms.begin(), woken_at_ms.end(), [](int ms) { return ms > 300; });
  const std::vector<int> wakes(first_wake, woken_at_ms.end());
  ASSERT_GE(wakes.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(wakes[i], static_cast<int>(i + 1) * 1000) << i;
}

// In a text attribute the high digit is the background and the low digit the foreground. Black on
// cyan (0x30) becomes black on light grey (0x70), and yellow on black or on red becomes bright
// white on black (0x0F), so today's date stays visible without its red.
TEST_F(MainScreen, BlackAndWhiteModeMapsEveryAttribute) {
  session.settings.black_and_white = true;
  keys({keys::kEnter});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_EQ(screen.at(0, 0).attr, 0x70);    // menu 0x30: cyan background
  EXPECT_EQ(screen.at(0, 1).attr, 0x0F);    // selection 0x0E
  EXPECT_EQ(screen.at(5, 5).attr, 0x07);    // background
  EXPECT_EQ(screen.at(19, 58).attr, 0x0F);  // today 0x4E
}

}  // namespace
