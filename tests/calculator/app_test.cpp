#include "calculator/app.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/terminal/headless_terminal.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

using platform::HeadlessTerminal;
using platform::RecordingSpeaker;
using platform::Screen;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

// Screen cells of the keys used below, and of the status-line fields.
struct At {
  // Both count from 0: the screen has rows 0 to 24 and columns 0 to 79.
  int row, col;
};
// Most pad entries name the middle of a key, but CLR at column 20 is the blank at its left edge,
// so the clicks on it also show that the whole cell reacts. "colour" is the last column of the
// status line, to the right of the final bar, where no label is drawn.
const std::map<std::string, At> kKeys = {
    {"7", {11, 22}},  {"8", {11, 28}},    {"9", {11, 34}},         {"2", {15, 28}},   {"3", {15, 34}},
    {"5", {13, 28}},  {"+", {17, 40}},    {"=", {17, 34}},         {"DEG", {11, 46}}, {"CLR", {17, 20}},
    {"pi", {19, 52}}, {"help", {24, 72}}, {"shareware", {24, 55}}, {"rad", {24, 66}}, {"colour", {24, 79}},
};

// The button is a bit mask: 1 is left, 2 right, 4 middle, and 3 means left and right together. A
// misspelt name makes at() throw, so the test fails instead of clicking somewhere else.
void click(HeadlessTerminal& terminal, const std::string& name, int button = 1) {
  const At at = kKeys.at(name);
  terminal.push_click(at.row, at.col, button);
}

void clicks(HeadlessTerminal& terminal, std::initializer_list<const char*> names) {
  for (const char* name : names) click(terminal, name);
}

// Ends the calculator with the right button pressed somewhere on the background.
void quit(HeadlessTerminal& terminal) { terminal.push_mouse(1, 1, 2); }

// The initial exit code and pointer state are the opposite of what AfterStart expects, so a field
// that run() failed to fill would show up there.
struct Outcome {
  int exit_code = -1;
  Screen shown;
  std::vector<std::uint16_t> tones;
  bool pointer_visible = true;
};

// Copies the results out of the terminal and the speaker, since the speaker dies with this call.
// The terminal stays with the caller, who can still ask it for more, such as script_done().
Outcome run(HeadlessTerminal& terminal) {
  RecordingSpeaker speaker;
  Outcome result;
  result.exit_code = calculator::run_calculator(terminal, speaker);
  result.shown = terminal.shown();
  result.tones = speaker.divisors;
  result.pointer_visible = terminal.pointer_visible();
  return result;
}

// The screen while the program still waits: the script runs out there.
Screen shown_while_waiting(HeadlessTerminal& terminal) {
  // Has to be set before the run. ScriptExhausted is the expected way out here: a calculator that
  // ended by itself would fail the EXPECT_THROW, and the screen is read after the exception has
  // left the program.
  terminal.set_idle_limit(5);
  RecordingSpeaker speaker;
  EXPECT_THROW(calculator::run_calculator(terminal, speaker), platform::ScriptExhausted);
  return terminal.shown();
}

// One letter for each attribute byte, so that the expected colours can be drawn like a picture. B
// is the patterned background, F the number display with X for its digits, P the key pad, S the
// title and status lines, 0 the shadows, H the help panel and M the shareware panel.
const std::map<char, std::uint8_t> kLegend = {
    {'B', 0x08}, {'F', 0x17}, {'X', 0x1F}, {'P', 0x30}, {'S', 0x70}, {'0', 0x00}, {'H', 0x47}, {'M', 0x5F},
};

TEST(CalculatorScreen, AfterStart) {
  HeadlessTerminal terminal;
  quit(terminal);
  const Outcome result = run(terminal);
  EXPECT_EQ(result.exit_code, 0);
  // Covers all 25 rows. Both number fields are still blank, as nothing has been pressed; a
  // redisplay would have put 0.0000000 there.
  EXPECT_TRUE(ScreenRowsAre(result.shown, 0,
                            {
                                // clang-format off
      "   Zifro Junior 1.0  Ein Taschenrechner für die Maus.  (Textterminal-Fassung)",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ┌───┬──────────────────────────────────────┐ ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │   │                                      │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╞═══╧══════════════════════════════════════╡   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │                                          │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╘══════════════════════════════════════════╛   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒                                              ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╒═════╤═════╤═════╤═════╤═════╤═════╤══════╕ ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │  7  │  8  │  9  │  /  │ DEG │ SIN │ ASIN │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │  4  │  5  │  6  │  *  │ RAD │ COS │ ACOS │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │  1  │  2  │  3  │  -  │ EXP │ TAN │ ATAN │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │ CLR │  0  │  =  │  +  │ LOG │ INT │ FRAC │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ├─────┼─────┼─────┼─────┼─────┼─────┼──────┤   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │ +/- │  .  │ x^y │ x^2 │ 1/x │  π  │ SQRT │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╘═════╧═════╧═════╧═════╧═════╧═════╧══════╛   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒                                              ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "   Programm beenden mit rechter Maustaste.         │ Shareware │ rad │ Hilfe │ ",
                                // clang-format on
                            }));
  // Shows the geometry of the shadows: two columns wide on the right, starting one row below the
  // top edge, and one row high underneath, shifted two columns to the right. The display fills
  // columns 18 to 63, so its shadow takes columns 64 and 65 and, in row 9, columns 20 to 65.
  EXPECT_TRUE(ScreenAttrsAre(result.shown, 0,
                             {
                                 // clang-format off
      "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBB0000000000000000000000000000000000000000000000BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP00BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBB0000000000000000000000000000000000000000000000BBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
      "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                                 // clang-format on
                             },
                             kLegend));
  EXPECT_EQ(result.shown.cursor(), (platform::Cursor{24, 0, true, 6, 7}));
  // The pointer is visible while the program waits, as the help panel test checks, so ending has
  // to switch it off.
  EXPECT_FALSE(result.pointer_visible);
}

// Row 5 holds the earlier operand with the pending operator in the small cell on its left, and row
// 7 holds the current number. After "=" the operator disappears, the 2 stays in the upper line and
// the sum 5 replaces the 3.
TEST(CalculatorScreen, NumberLinesAndIndicatorAfterAnAddition) {
  HeadlessTerminal terminal;
  clicks(terminal, {"2", "+", "3"});
  quit(terminal);
  const Outcome pending = run(terminal);
  EXPECT_TRUE(ScreenRowsAre(pending.shown, 5,
                            {
                                // clang-format off
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │ + │                2.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╞═══╧══════════════════════════════════════╡   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │                    3.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
                                // clang-format on
                            }));
  // The X cells are columns 27 to 48, the 22 columns of the number field. "3.0000000" is set flush
  // right in them and fills columns 40 to 48. lower_line() reads the same range.
  EXPECT_TRUE(ScreenAttrsAre(pending.shown, 7, {"BBBBBBBBBBBBBBBBBBFFFFFFFFFXXXXXXXXXXXXXXXXXXXXXXFFFFFFFFFFFFFFF00"},
                             kLegend));

  HeadlessTerminal again;
  clicks(again, {"2", "+", "3", "="});
  quit(again);
  const Outcome done = run(again);
  EXPECT_TRUE(ScreenRowsAre(done.shown, 5,
                            {
                                // clang-format off
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │   │                2.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╞═══╧══════════════════════════════════════╡   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │                    5.0000000             │   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
                                // clang-format on
                            }));
}

TEST(CalculatorScreen, ClearingBlanksWhatAnOverlongNumberLeftBehind) {
  HeadlessTerminal terminal;
  // 9 x^2 seven times is 9^128, wider than the field: it runs over the frame to the right.
  terminal.push_click(11, 34);
  // Each press squares the number and so doubles the exponent: 9^2, 9^4, 9^8 and so on up to
  // 9^128, a number of 123 digits before the point.
  for (int i = 0; i < 7; ++i) terminal.push_click(19, 40);
  click(terminal, "CLR");
  quit(terminal);
  const Outcome result = run(terminal);
  // Clearing blanks the rows up to column 59 only. The digits in columns 60 to 79, which lie over
  // the right frame and the shadow, remain and are part of the expected picture.
  EXPECT_TRUE(ScreenRowsAre(result.shown, 5,
                            {
                                // clang-format off
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │   │                0.0000000           92979334445034172618",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ╞═══╧══════════════════════════════════════╡   ▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ │                    0.0000000           41845045257911746613",
                                // clang-format on
                            }));
}

// The 2 is entered first so that the panel opens over a calculator already in use. The script
// stops with the panel open, because the checks concern the screen during the wait.
TEST(CalculatorScreen, HelpPanelCoversTheCalculator) {
  HeadlessTerminal terminal;
  clicks(terminal, {"2", "help"});
  const Screen panel = shown_while_waiting(terminal);
  // Starts one row above the panel, so the untouched background in row 1 fixes its top edge at row
  // 2.
  EXPECT_TRUE(ScreenRowsAre(panel, 1,
                            {
                                // clang-format off
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╔════════════════════╡ Hilfe ╞════════════════════╗▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                                 ║  ▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║    'ZiFro', der Maus-Rechner, funktioniert      ║  ▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║    im Prinzip wie ein üblicher Tischtaschen-    ║  ▒▒▒▒▒▒▒▒▒▒▒▒",
                                // clang-format on
                            }));
  // Continues at row 19; the help text in rows 6 to 18 is not compared. The last row shows that
  // the panel brings its own status line, without the shareware, angle and help fields.
  EXPECT_TRUE(ScreenRowsAre(panel, 19,
                            {
                                // clang-format off
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║    finden sich auf dem Tastenfeld daneben.      ║  ▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                                 ║  ▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                                                 ║  ▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╚═════════════════════════════════════════════════╝  ▒▒▒▒▒▒▒▒▒▒▒▒",
      "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒                                                   ▒▒▒▒▒▒▒▒▒▒▒▒",
      "   Hilfe beenden mit linker Maustaste.                               │ Lösch │ ",
                                // clang-format on
                            }));
  // Bottom edge, shadow and status line. The panel fills columns 15 to 65 and its shadow columns
  // 66 and 67.
  EXPECT_TRUE(ScreenAttrsAre(panel, 22,
                             {
                                 // clang-format off
      "BBBBBBBBBBBBBBBHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH00BBBBBBBBBBBB",
      "BBBBBBBBBBBBBBBBB000000000000000000000000000000000000000000000000000BBBBBBBBBBBB",
      "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                                 // clang-format on
                             },
                             kLegend));
  EXPECT_TRUE(terminal.pointer_visible());
}

// Two runs with the same calculation, one of them with the help opened and closed at the end.
// Anything the panel failed to restore, be it a character, a colour or a number, makes the screens
// differ.
TEST(CalculatorScreen, HelpPanelLeavesTheScreenAsItFoundIt) {
  HeadlessTerminal plain;
  clicks(plain, {"2", "+", "3", "DEG"});
  quit(plain);
  const Outcome without = run(plain);

  HeadlessTerminal with_help;
  clicks(with_help, {"2", "+", "3", "DEG", "help"});
  with_help.push_click(12, 40);  // closes the panel; the key under it is not pressed
  quit(with_help);
  const Outcome with = run(with_help);
  // Both screens are printed as text on failure. A difference in colour alone would not be visible
  // in that output.
  EXPECT_EQ(with.shown, without.shown) << with.shown.text() << without.shown.text();
}

// First checks the open panel by its top edge, status line and lower shadow, then that closing it
// leaves the screen of a run that never opened it.
TEST(CalculatorScreen, InformationPanelShowsAndGoesAgain) {
  HeadlessTerminal terminal;
  click(terminal, "shareware");
  const Screen panel = shown_while_waiting(terminal);
  EXPECT_TRUE(ScreenRowsAre(panel, 4,
                            {
                                "▒▒▒▒▒╔════════════════════════════╡ Shareware ╞════════════════════════════╗▒▒▒▒",
                            }));
  EXPECT_TRUE(ScreenRowsAre(panel, 24,
                            {
                                "   Shareware-Hinweis beenden mit linker Maustaste.                   │ Lösch │ ",
                            }));
  // The panel fills columns 5 to 75 and ends in row 21; row 22 is its shadow, again shifted by two
  // columns.
  EXPECT_TRUE(ScreenAttrsAre(panel, 21,
                             {
                                 "BBBBBMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM00BB",
                                 "BBBBBBB00000000000000000000000000000000000000000000000000000000000000000000000BB",
                             },
                             kLegend));

  // The reference needs this click because closing the panel with a click also leads to a
  // redisplay. Without it the number fields would still be blank, as in AfterStart, and the
  // comparison would fail for that reason alone.
  HeadlessTerminal plain;
  plain.push_click(1, 1);  // hits no key, like the click on the field: only the redisplay runs
  quit(plain);
  const Outcome without = run(plain);
  HeadlessTerminal closed;
  click(closed, "shareware");
  closed.push_click(1, 1);
  quit(closed);
  EXPECT_EQ(run(closed).shown, without.shown);
}

// Each click adds 1 to the attribute byte of the status line, which starts at 0x70. One click
// gives 0x71, and 256 clicks run through all values of the byte and arrive at 0x70 again.
TEST(CalculatorScreen, ColourClicksChangeTheStatusLineAndWrapAfter256) {
  HeadlessTerminal once;
  click(once, "colour");
  quit(once);
  const Outcome after_one = run(once);
  EXPECT_TRUE(ScreenRowsAre(after_one.shown, 24,
                            {
                                "   Programm beenden mit rechter Maustaste.         │ Shareware │ rad │ Hilfe │ ",
                            }));
  EXPECT_TRUE(ScreenAttrsAre(after_one.shown, 24, {std::string(80, 'q')}, {{'q', 0x71}}));
  // The title line starts with the same attribute but must not follow the change.
  EXPECT_TRUE(ScreenAttrsAre(after_one.shown, 0, {std::string(80, 'S')}, kLegend));

  HeadlessTerminal many;
  for (int i = 0; i < 256; ++i) click(many, "colour");
  quit(many);
  const Outcome after_all = run(many);
  EXPECT_TRUE(ScreenAttrsAre(after_all.shown, 24, {std::string(80, 'S')}, kLegend));
}

// Two clicks give 0x72, and the status line that the panel draws has to use this value, not the
// one from the start.
TEST(CalculatorScreen, PanelStatusLineTakesTheChangedColour) {
  HeadlessTerminal terminal;
  clicks(terminal, {"colour", "colour", "help"});
  const Screen panel = shown_while_waiting(terminal);
  EXPECT_TRUE(ScreenAttrsAre(panel, 24, {std::string(80, 'r')}, {{'r', 0x72}}));
}

// The label starts as "rad". A click on the field changes it to "deg" and a second click changes
// it back; the DEG key of the pad leads to "deg" as well.
TEST(CalculatorScreen, AngleModeFieldAndDegKeySwitchTheStatusText) {
  HeadlessTerminal terminal;
  click(terminal, "rad");
  quit(terminal);
  EXPECT_TRUE(ScreenRowsAre(run(terminal).shown, 24,
                            {
                                "   Programm beenden mit rechter Maustaste.         │ Shareware │ deg │ Hilfe │ ",
                            }));

  HeadlessTerminal twice;
  clicks(twice, {"rad", "rad"});
  quit(twice);
  EXPECT_TRUE(ScreenRowsAre(run(twice).shown, 24,
                            {
                                "   Programm beenden mit rechter Maustaste.         │ Shareware │ rad │ Hilfe │ ",
                            }));

  HeadlessTerminal key;
  clicks(key, {"DEG", "CLR"});
  quit(key);
  const Outcome by_key = run(key);
  EXPECT_TRUE(ScreenRowsAre(by_key.shown, 24,
                            {
                                "   Programm beenden mit rechter Maustaste.         │ Shareware │ deg │ Hilfe │ ",
                            }));
}

// The lower number line as text, blanks trimmed.
std::string lower_line(const Screen& screen) {
  // Reads columns 27 to 48 of row 7. The number is flush right, so the leading blanks are cut off.
  // If the field is entirely blank, find_first_not_of finds nothing and substr throws, so a
  // missing redisplay cannot pass as an empty number.
  std::string text;
  for (int col = 27; col < 49; ++col) text += static_cast<char>(screen.at(7, col).ch);
  return text.substr(text.find_first_not_of(' '));
}

// Which buttons, where and for how long decide what is pressed; the number shows it.
TEST(CalculatorClicks, ButtonsAndPlacesDecideWhatIsPressed) {
  // A function pointer is enough for the script because the lambdas capture nothing. The name goes
  // into the trace, which tells a failing case from the others.
  struct Case {
    const char* name;
    void (*script)(HeadlessTerminal&);
    const char* lower_line;
  };
  const Case cases[] = {
      {"a held button presses once and the next key needs a release",
       [](HeadlessTerminal& t) {
         // Had the drag onto the 5 counted as a press, the result would be 759 rather than 79.
         t.push_mouse(11, 22, 1);  // 7 goes down ...
         t.push_mouse(13, 28, 1);  // ... and is dragged over 5 while held
         t.push_mouse(13, 28, 0);
         click(t, "9");
         quit(t);
       },
       "79.0000000"},
      {"both buttons end without pressing a key",
       [](HeadlessTerminal& t) {
         // The mask 3 ends the program by itself, so this script needs no quit(). If the 7 under
         // the pointer had been taken too, the line would read 27.
         click(t, "2");
         t.push_mouse(11, 22, 3);
       },
       "2.0000000"},
      {"the middle button does nothing",
       [](HeadlessTerminal& t) {
         // Button 4 lies over the 7; taking it for a left click would give 72.
         t.push_click(11, 22, 4);
         click(t, "2");
         quit(t);
       },
       "2.0000000"},
      {"a click beside the keys still redisplays",
       [](HeadlessTerminal& t) {
         // The number itself is the proof here: without a redisplay the field would be blank,
         // since no key was pressed.
         t.push_click(11, 25);  // the frame line between 7 and 8
         quit(t);
       },
       "0.0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessTerminal terminal;
    c.script(terminal);
    const Outcome result = run(terminal);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(lower_line(result.shown), c.lower_line);
  }
}

// Unlike the case above, the buttons arrive in two separate reports. The expected 2 means that the
// 5 must not be entered as soon as the left button goes down; a program that did so would show 25.
TEST(CalculatorClicks, BothButtonsPressedOneAfterTheOtherEndWithoutTheKey) {
  HeadlessTerminal terminal;
  click(terminal, "2");
  terminal.push_mouse(13, 28, 1);  // the left button goes down on the 5 ...
  terminal.push_mouse(13, 28, 3);  // ... and the right one joins it
  terminal.push_mouse(13, 28, 0);
  const Outcome result = run(terminal);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(lower_line(result.shown), "2.0000000");
}

// A terminal larger than the screen reports clicks beyond it; they hit no key and no field of
// the status line, so the screen stays as a click on the background leaves it.
TEST(CalculatorClicks, ClicksBeyondTheScreenHitNothing) {
  // The reference run: the help panel is opened and closed by a click on the background, then "+"
  // is pressed. The second run differs from it only by the six clicks outside the screen.
  HeadlessTerminal inside;
  clicks(inside, {"2", "help"});
  inside.push_click(1, 1);
  click(inside, "+");
  quit(inside);
  const Outcome expected = run(inside);

  HeadlessTerminal beyond;
  clicks(beyond, {"2", "help"});
  beyond.push_click(1, 1);
  // The places are chosen to tempt a missing range check. Row 24 with columns 80 and 110 lies to
  // the right of the status line, 80 being one past the colour field; row 11 with column 110
  // continues a pad row; row 30 with column 72 lies below the help field.
  for (const At at : {At{30, 60}, At{39, 110}, At{24, 110}, At{24, 80}, At{11, 110}, At{30, 72}}) {
    beyond.push_click(at.row, at.col);
  }
  click(beyond, "+");
  quit(beyond);
  const Outcome result = run(beyond);
  // Comparing whole screens catches a changed colour, a switched angle mode, an opened panel or a
  // pressed key at once. The "+" pressed before the end also shows that the calculator still
  // reacts.
  EXPECT_EQ(result.shown, expected.shown) << result.shown.text();
}

// In the first script the right button is pressed and let go, so it closes the panel and the 2
// after it is still accepted. In the second it stays down, and the same press that closes the
// panel also ends the program, without a quit().
TEST(CalculatorClicks, RightButtonClosesAPanelAndEndsTheProgramOnlyIfStillHeld) {
  HeadlessTerminal released;
  clicks(released, {"help"});
  released.push_click(12, 40, 2);
  click(released, "2");
  quit(released);
  EXPECT_EQ(lower_line(run(released).shown), "2.0000000");

  HeadlessTerminal held;
  clicks(held, {"help"});
  held.push_mouse(12, 40, 2);
  const Outcome result = run(held);
  EXPECT_EQ(result.exit_code, 0);
  // The calculator's own status line is back, so the panel was taken down before the program
  // ended.
  EXPECT_TRUE(ScreenRowsAre(result.shown, 24,
                            {
                                "   Programm beenden mit rechter Maustaste.         │ Shareware │ rad │ Hilfe │ ",
                            }));
}

// Calculates 5 / 0. The error is reported by exactly one tone, and the display falls back to zero.
// The recorded numbers are the divisors handed to the speaker, not frequencies in hertz.
TEST(CalculatorClicks, ErrorToneOnDivisionByZero) {
  HeadlessTerminal terminal;
  terminal.push_click(13, 28);  // 5
  terminal.push_click(11, 40);  // /
  terminal.push_click(17, 28);  // 0
  click(terminal, "=");
  quit(terminal);
  const Outcome result = run(terminal);
  EXPECT_EQ(result.tones, std::vector<std::uint16_t>{1200});
  EXPECT_EQ(lower_line(result.shown), "0.0000000");
}

// The hangup is the sole event in the script, so the calculator has to treat it as an ending, with
// the ordinary exit code 0.
TEST(CalculatorClicks, AHangupEndsTheProgram) {
  HeadlessTerminal terminal;
  platform::InputEvent hangup;
  hangup.kind = platform::InputEvent::Kind::hangup;
  terminal.push_event(hangup);
  EXPECT_EQ(run(terminal).exit_code, 0);
}

// Every key of the pad with the keys that press it.
struct PadKey {
  At at;
  // Several entries mean that each of these keys does the same: Backspace and Delete both clear,
  // "=" and Enter both calculate, and point and comma both start the decimals.
  std::vector<platform::keys::Key> keys;
};

// Lists the 35 keys in five rows of seven; neighbours are 6 columns and 2 rows apart. Upper and
// lower case are different keys: "s" is SIN but "S" is ASIN, and the same holds for "c" and "C"
// and for "t" and "T". A key added to the pad needs an entry here to be covered.
std::vector<PadKey> pad_keys() {
  namespace keys = platform::keys;
  // The cast keeps the value between 0 and 255 whether or not plain char is signed on the
  // platform.
  const auto typed = [](char c) { return keys::from_char(static_cast<std::uint8_t>(c)); };
  return {
      {{11, 22}, {typed('7')}}, {{11, 28}, {typed('8')}},
      {{11, 34}, {typed('9')}}, {{11, 40}, {typed('/')}},
      {{11, 46}, {typed('d')}}, {{11, 52}, {typed('s')}},
      {{11, 58}, {typed('S')}}, {{13, 22}, {typed('4')}},
      {{13, 28}, {typed('5')}}, {{13, 34}, {typed('6')}},
      {{13, 40}, {typed('*')}}, {{13, 46}, {typed('r')}},
      {{13, 52}, {typed('c')}}, {{13, 58}, {typed('C')}},
      {{15, 22}, {typed('1')}}, {{15, 28}, {typed('2')}},
      {{15, 34}, {typed('3')}}, {{15, 40}, {typed('-')}},
      {{15, 46}, {typed('e')}}, {{15, 52}, {typed('t')}},
      {{15, 58}, {typed('T')}}, {{17, 22}, {keys::kBackspace, keys::kDelete}},
      {{17, 28}, {typed('0')}}, {{17, 34}, {typed('='), keys::kEnter}},
      {{17, 40}, {typed('+')}}, {{17, 46}, {typed('l')}},
      {{17, 52}, {typed('i')}}, {{17, 58}, {typed('f')}},
      {{19, 22}, {typed('n')}}, {{19, 28}, {typed('.'), typed(',')}},
      {{19, 34}, {typed('^')}}, {{19, 40}, {typed('x')}},
      {{19, 46}, {typed('k')}}, {{19, 52}, {typed('p')}},
      {{19, 58}, {typed('w')}},
  };
}

// Each key pressed in the middle of a calculation, once by a click and once from the keyboard:
// the whole screen comes out the same.
TEST(CalculatorKeys, EveryPadKeyHasKeysThatPressItAsAClickDoes) {
  namespace keys = platform::keys;
  // Every pad key is pressed after "7+.5" and before "3=". At that point an operator is pending
  // and a decimal entry is open, so digits, operators, functions and CLR each have something to
  // act on, and the 3 shows what state the key left behind.
  for (const PadKey& pad : pad_keys()) {
    HeadlessTerminal clicked;
    clicks(clicked, {"7", "+"});
    clicked.push_click(19, 28);  // .
    clicked.push_click(13, 28);  // 5
    // The one click that varies; the rest of the script is the same for each pad key.
    clicked.push_click(pad.at.row, pad.at.col);
    clicks(clicked, {"3", "="});
    quit(clicked);
    const Outcome expected = run(clicked);
    for (const keys::Key key : pad.keys) {
      // The key is printed in hexadecimal and the stream then set back to decimal, so that row and
      // column can be compared with the table.
      SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << key << " for row " << std::dec << pad.at.row
                                      << ", column " << pad.at.col);
      HeadlessTerminal typed;
      typed.push_text("7+.5");
      typed.push_key(key);
      // This run ends with "q" and the clicked one with the right button, so both endings must
      // leave the same screen as well.
      typed.push_text("3=q");
      EXPECT_EQ(run(typed).shown, expected.shown);
    }
  }
}

TEST(CalculatorKeys, QEscAndCtrlCEndAfterTheCalculation) {
  namespace keys = platform::keys;
  for (const keys::Key end : {keys::from_char('q'), keys::from_char('Q'), keys::kEsc, keys::ctrl('c')}) {
    SCOPED_TRACE(end);
    HeadlessTerminal terminal;
    // The carriage return stands for Enter and calculates the sum, so the 5 is already on display
    // when the ending key arrives.
    terminal.push_text("2+3\r");
    terminal.push_key(end);
    const Outcome result = run(terminal);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(lower_line(result.shown), "5.0000000");
    // Nothing may be left in the script. A calculator that ended too early, before it read the
    // ending key, would be caught here.
    EXPECT_TRUE(terminal.script_done());
  }
}

// Keys of no pad key change nothing, not even a decimal entry that a click beside the keys
// would end.
TEST(CalculatorKeys, OtherKeysDoNothing) {
  namespace keys = platform::keys;
  // The entry "2." is left open, the foreign keys follow, and then a 5. The result 2.5 is possible
  // only if none of them closed the entry. Alt and Ctrl with "s" are included because plain "s" is
  // the SIN key.
  HeadlessTerminal terminal;
  terminal.push_text("2.");
  terminal.push_keys({keys::alt('s'), keys::ctrl('s'), keys::from_char('h'), keys::kF1, keys::kUp, keys::kTab});
  terminal.push_text("5q");
  EXPECT_EQ(lower_line(run(terminal).shown), "2.5000000");
}

// The first key is used up by closing the panel: the line shows 2, not 52. An ending key does
// both, so a single Esc closes the panel and leaves the program. The right button, in contrast,
// has to be held for that.
TEST(CalculatorKeys, AKeyClosesAPanelAndAnEndingKeyThenEnds) {
  HeadlessTerminal closed;
  click(closed, "help");
  closed.push_text("5");  // closes the panel without being pressed
  closed.push_text("2q");
  const Outcome after_panel = run(closed);
  EXPECT_EQ(lower_line(after_panel.shown), "2.0000000");

  HeadlessTerminal ended;
  clicks(ended, {"2", "shareware"});
  ended.push_key(platform::keys::kEsc);
  const Outcome result = run(ended);
  EXPECT_EQ(result.exit_code, 0);
  // The normal status line and the 2 below show that the calculator was restored before the end,
  // although no further event followed the Esc.
  EXPECT_TRUE(ScreenRowsAre(result.shown, 24,
                            {
                                "   Programm beenden mit rechter Maustaste.         │ Shareware │ rad │ Hilfe │ ",
                            }));
  EXPECT_EQ(lower_line(result.shown), "2.0000000");
}

// Left alone, the calculator sleeps until something comes, on its pad and in a panel.
TEST(CalculatorClicks, WaitingWakesForNothing) {
  HeadlessTerminal terminal;
  terminal.push_idle(3000);
  click(terminal, "help");
  terminal.push_idle(3000);
  click(terminal, "7");
  terminal.push_idle(3000);
  quit(terminal);
  EXPECT_EQ(run(terminal).exit_code, 0);
  EXPECT_TRUE(terminal.script_done());
  EXPECT_EQ(terminal.timed_out_polls(), 0);
}

// The second constructor argument takes the mouse away. No script is needed, because the program
// gives up at once: it sounds two tones in this order, prints its boxes and returns 1.
TEST(CalculatorScreen, WithoutAMouseTheRedBoxStandsBelowTheInformationBox) {
  HeadlessTerminal terminal(nullptr, false);
  const Outcome result = run(terminal);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.tones, (std::vector<std::uint16_t>{930, 1120}));
  EXPECT_TRUE(ScreenRowsAre(result.shown, 0,
                            {
                                // clang-format off
      "",
      "╒══════════════════════════════════════════════════════════════════════════╕",
      "│                                                                          │",
      "│  Zifro Junior 1.0 Taschenrechner für die Maus.  (Textterminal-Fassung)   │",
                                // clang-format on
                            }));
  // The red box takes rows 21 to 24 and follows directly on the last text line in row 20, so no
  // bottom edge of the information box is to be seen.
  EXPECT_TRUE(ScreenRowsAre(result.shown, 19,
                            {
                                // clang-format off
      "│  Statuszeile. Fragen und Hinweise bitte an den Herausgeber dieser        │",
      "│  Fassung.                                                                │",
      "╒══════════════════════════════════════════════════════════════════════════════╕",
      "│  Es ist kein Maustreiber geladen!                                            │",
      "│  Zifro Junior 1.0 kann aber leider nur mit Maus bedient werden!              │",
      "╘══════════════════════════════════════════════════════════════════════════════╛",
                                // clang-format on
                            }));
  // The information box starts in row 1 and is 76 columns wide; the cells outside it, including
  // all of row 0, have the attribute 0x07.
  EXPECT_TRUE(ScreenAttrsAre(result.shown, 0,
                             {
                                 "77777777777777777777777777777777777777777777777777777777777777777777777777777777",
                                 "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7777",
                             },
                             {{'F', 0x17}, {'7', 0x07}}));
  // The red box, in contrast, spans the full 80 columns. Row 20 is compared as well to fix the
  // border between the two.
  EXPECT_TRUE(ScreenAttrsAre(result.shown, 20,
                             {
                                 // clang-format off
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7777",
      "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
                                 // clang-format on
                             },
                             {{'R', 0x4F}, {'F', 0x17}, {'7', 0x07}}));
  // The same place as after a normal end; the other cursor fields are left out of the comparison
  // here.
  EXPECT_EQ(result.shown.cursor().row, 24);
  EXPECT_EQ(result.shown.cursor().col, 0);
}

}  // namespace
