// The colour settings in the headless full-screen calendar: the chart window, the twelve
// questions answered by key scripts, the colour file they leave, and where new colours show.

#include "calendar/screens/color_settings.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "calendar/files/colors.hpp"
#include "platform/text/text_format.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using calendar::ColorSet;
using calendar::ColorSlot;
using screentest::Picture;
namespace keys = platform::keys;
using Rows = std::vector<std::string>;

// A marker in the answer lists that stands for the key. It is compared by content, so these three
// letters cannot be typed as an answer through answer().
constexpr std::string_view kEsc = "Esc";

// The rows are compared cell by cell, so the double blanks that stretch the lines to the same
// width have to stay.
const Rows kExplanation = {
    // clang-format off
    "Hier können eigene  Farbeinstellungen  ausgesucht werden.  Wird",
    "mit [Return] eine Eingabe übersprungen,  so bleibt für den ent-",
    "sprechenden Auswahlpunkt der alte Wert, der in eckigen Klammern",
    "eingeblendet wird, erhalten.",
    // clang-format on
};

// The colour file of the default set, byte for byte.
constexpr std::string_view kDefaultFile =
    "\r\n 23\r\n  7\r\n112\r\n116\r\n113\r\n 31\r\n 78\r\n 23\r\n 27\r\n 79\r\n 31\r\n 48\r\n 62\r\n 14\r\n112\r\n 59";

// The line character takes three bytes in UTF-8, so the string constructor that repeats one char
// cannot build this.
std::string dashes(int n) {
  std::string line;
  for (int i = 0; i < n; ++i) line += "─";
  return line;
}

// The window over the main screen with " Utility " chosen on the bar: frame, title, the given
// prompt row and the four rows below the prompt, all in the text colour; the chart's cells are
// left to chart_is.
Picture colors_window(std::string_view prompt, const Rows& notes) {
  // The picture is painted in layers over the main screen: first the bar, then the frame and the
  // blank inside, then the chart and texts. The blank rows would wipe out anything written into
  // the window earlier.
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 35, 9, 'S');
  // The corners, two runs of 34 dashes and the ten characters of the title add up to the 80
  // columns of the screen.
  p.text(1, 0, "┌" + dashes(34) + "┤ Farben ├" + dashes(34) + "┐", 'T');
  for (int r = 2; r <= 22; ++r) p.text(r, 0, "│" + std::string(78, ' ') + "│", 'T');
  p.text(23, 0, "└" + dashes(78) + "┘", 'T');
  for (int r = 0; r < 8; ++r) {
    // Each row holds sixteen numbers, four characters wide, in columns 8 to 71. For example 23 = 1
    // * 16 + 7 stands in row 5, columns 36 to 39.
    std::string row;
    for (int c = 0; c < 16; ++c) row += platform::format("%4d", r * 16 + c);
    p.text(4 + r, 8, row).attr_run(4 + r, 8, 64, '.');
  }
  p.text(15, 8, prompt);
  p.block(19, 8, notes, 'T');
  return p;
}

// Every number of the chart in its own attribute, all four cells of it.
::testing::AssertionResult chart_is_drawn_in_itself(const platform::Screen& screen) {
  // Attributes up to 127 are the ones with the top bit clear. The position is worked out with the
  // same layout as in colors_window: 23 gives row 4 + 1 and column 8 + 4 * 7 = 36.
  for (int attr = 0; attr < 128; ++attr) {
    const int row = 4 + attr / 16;
    const int col = 8 + 4 * (attr % 16);
    for (int i = 0; i < 4; ++i) {
      // The first wrong cell ends the check. The attribute is widened to int for the message, as a
      // byte-sized value would be printed as a character.
      if (screen.at(row, col + i).attr != attr)
        return ::testing::AssertionFailure()
               << "number " << attr << " is drawn in " << int{screen.at(row, col + i).attr};
    }
  }
  return ::testing::AssertionSuccess();
}

class ColorSettings : public screentest::FullScreenTest {
 protected:
  // The colour file lies in the test's own directory, and the tests that need another place change
  // this path before they open the window.
  ColorSettings() { session.files.colors = dir / "KALMERIX.FAR"; }

  // Return leaves the opening screen, u opens the Utility menu and f picks Farben. The tests look
  // at the outcome after screen_when_waiting.
  void open_colors() { keys({keys::kEnter, keys::from_char('u'), keys::from_char('f')}); }
  // Each answer typed and confirmed with Return; "Esc" presses Esc instead.
  void answer(const std::vector<std::string_view>& answers) {
    // An empty answer types nothing and presses Return, which keeps the slot's old value. Esc gets
    // no Return after it, since that key would go to whatever is open next.
    for (const auto a : answers) {
      if (a == kEsc) {
        keys({keys::kEsc});
      } else {
        type(a);
        keys({keys::kEnter});
      }
    }
  }
  void returns(int n) {
    for (int i = 0; i < n; ++i) keys({keys::kEnter});
  }
  std::string color_file() const { return testsupport::read_file(session.files.colors); }
  std::uint8_t attr_at(int row, int col) const { return terminal.shown().at(row, col).attr; }
};

TEST_F(ColorSettings, TheWindowShowsEveryAttributeInItselfAndAsksForTheBackgroundFirst) {
  open_colors();
  const platform::Screen& screen = screen_when_waiting();
  // The number in brackets is the present value, padded to three places. The prompt starts in
  // column 8, as the chart does.
  EXPECT_TRUE(ScreenIs(screen, colors_window("Bitte Hintergrundfarbe wählen:         [  7] ", kExplanation)));
  EXPECT_TRUE(chart_is_drawn_in_itself(screen));
  // The field is empty, the cursor in it.
  EXPECT_EQ(screen.cursor().row, 15);
  // The words of the prompt end in column 37 and the bracket opens in column 47, so the entry
  // field lies in the blanks between them, before the old value.
  EXPECT_EQ(screen.cursor().col, 41);
  EXPECT_TRUE(screen.cursor().visible);
}

// One script with the two results that can differ: after Esc the running colours have changed
// while the file has not.
struct ScriptCase {
  const char* what;
  std::vector<std::string_view> answers;
  ColorSet expected;                // the running program's colours afterwards
  std::optional<std::string> file;  // nullopt: the file as it was before
};

// The default set with some slots replaced, so a case names just the slots its answers are
// expected to change.
ColorSet with(std::initializer_list<std::pair<ColorSlot, int>> changes) {
  ColorSet colors = calendar::default_colors();
  for (const auto& [slot, value] : changes) colors[slot] = static_cast<std::int16_t>(value);
  return colors;
}

TEST_F(ColorSettings, KeyScripts) {
  // The file starts out with set 3 while the program runs with the default set. A file left alone
  // can so be told from one written with the running colours.
  const std::string before = calendar::color_file_text(calendar::color_set(3));
  const std::vector<std::string_view> twelve_returns(12, "");
  const ScriptCase cases[] = {
      {"Return twelve times keeps every value and still writes the file", twelve_returns, calendar::default_colors(),
       std::string(kDefaultFile)},
      {"multiples of 17 and values above 255 keep the slot, 16 is taken",
       {"17", "34", "255", "256", "999", "16", "0", "", "", "", "", ""},
       with({{ColorSlot::menu, 16}}),
       calendar::color_file_text(with({{ColorSlot::menu, 16}}))},
      {"the last question counts too",
       {"", "", "", "", "", "", "", "", "", "", "1", "127"},
       with({{ColorSlot::welcome, 1}, {ColorSlot::error, 127}}),
       "\r\n  1\r\n  7\r\n112\r\n116\r\n113\r\n 31\r\n127\r\n 23\r\n 27\r\n 79\r\n 31\r\n 48\r\n 62\r\n 14\r\n112\r\n "
       "59"},
      {"Esc at the fifth keeps the four answers for the run and writes nothing",
       {"1", "2", "3", "4", kEsc},
       with({{ColorSlot::background, 1}, {ColorSlot::text, 2}, {ColorSlot::birthday, 3}, {ColorSlot::message, 4}}),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start_over();
    // The case before has changed the colours in the session, so they are set back before the
    // window opens and offers them as old values.
    session.settings.colors = calendar::default_colors();
    testsupport::write_file(session.files.colors, before);
    // The speaker collects its tones over the whole test, so the list is emptied for each case.
    speaker.divisors.clear();
    open_colors();
    answer(c.answers);
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_EQ(session.settings.colors, c.expected);
    EXPECT_EQ(color_file(), c.file.value_or(before));
    // No case may sound a tone, neither for refused answers such as 999 nor for Esc.
    EXPECT_TRUE(speaker.divisors.empty());
    const bool written = c.file.has_value();
    // The closing rows appear only if the file was written, and they are still on screen because
    // no key has been given to dismiss them.
    EXPECT_EQ(screen.row_text(19).find("Die ausgesuchten Werte wurden in der Datei") != std::string::npos, written);
    // After Esc the window is gone and the pull-down is back.
    EXPECT_EQ(screen.row_text(6).find("Farben") != std::string::npos, !written);
  }
}

TEST_F(ColorSettings, AfterTheTwelfthAnswerTheFileIsNamedCentredUntilAKey) {
  open_colors();
  returns(12);
  const std::string path = session.files.colors.string();
  Picture expected = colors_window("Bitte Farbe der Fehlermeldungen:       [ 78] ",
                                   {
                                       // clang-format off
                                       "Die ausgesuchten Werte wurden in der Datei",
                                       "",
                                       "gespeichert. Sie werden beim nächsten Programmstart automatisch",
                                       "aktiviert!                               Weiter mit [Return]...",
                                       // clang-format on
                                   });
  // The path is centred in the 78 columns inside the frame: 40 characters start in column 1 + 19 =
  // 20. It must not be longer than 78, as the unsigned subtraction would wrap round.
  expected.text(20, 1 + static_cast<int>((78 - path.size()) / 2), path);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), expected));

  start_over();
  open_colors();
  returns(12);
  // The text asks for Return, but a blank serves as well, since any key should close the window.
  keys({keys::from_char(' ')});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_EQ(screen.row_text(19).find("Die ausgesuchten"), std::string::npos);
  EXPECT_NE(screen.row_text(6).find(" Farben           "), std::string::npos);
}

TEST_F(ColorSettings, APathTooLongForItsRowShowsItsEnd) {
  // The two directories, the file name and the separators come to 95 characters even without the
  // scratch directory, more than the 78 that fit.
  const auto deep = dir / std::string(40, 'a') / std::string(40, 'b');
  std::filesystem::create_directories(deep);
  session.files.colors = deep / "KALMERIX.FAR";
  open_colors();
  returns(12);
  const platform::Screen& screen = screen_when_waiting();
  std::string inside;
  for (int col = 1; col <= 78; ++col) inside += static_cast<char>(screen.at(20, col).ch);
  const std::string path = session.files.colors.string();
  // Three dots and the last 75 characters fill the 78 columns exactly, so the file name at the end
  // stays readable.
  EXPECT_EQ(inside, "..." + path.substr(path.size() - 75));
  // The shortening concerns the display alone; the file itself is written under its full path.
  EXPECT_EQ(testsupport::read_file(session.files.colors), kDefaultFile);
}

// The next colour window opens in the new text colour and offers the four new values.
TEST_F(ColorSettings, AfterEscTheNextWindowShowsTheNewValues) {
  const std::string before = calendar::color_file_text(calendar::color_set(2));
  const char* prompts[] = {
      // clang-format off
      "Bitte Hintergrundfarbe wählen:         [  1] ",
      "Allgemeine Textfarbe:                  [ 31] ",
      "Anzeige von Geburtstagen:              [  3] ",
      "Farbe für Mitteilungen:                [ 44] ",
      // clang-format on
  };
  // Each prompt gets a run of its own, because the screen is examined once, at the point where the
  // script has run out of keys.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(prompts[i]);
    start_over();
    session.settings.colors = calendar::default_colors();
    testsupport::write_file(session.files.colors, before);
    open_colors();
    answer({"1", "31", "3", "44", kEsc});
    // After Esc the pull-down is still open, so f alone brings the window back; going through
    // open_colors again would send keys the menu does not need.
    keys({keys::from_char('f')});
    // Each Return passes one question and keeps its value, so i of them lead to prompt i.
    returns(i);
    const platform::Screen& screen = screen_when_waiting();
    // Eight cells up to the prompt, its 45 characters, 26 blanks and the frame make up the 80
    // columns.
    EXPECT_TRUE(
        testsupport::ScreenRowsAre(screen, 15, {"│       " + std::string(prompts[i]) + std::string(26, ' ') + "│"}));
    // The text colour was the second answer, 31. The first window kept the colour it opened with,
    // and this one is drawn afresh, so its frame and prompt have the new one.
    EXPECT_EQ(screen.at(1, 0).attr, 31);
    EXPECT_EQ(screen.at(15, 8).attr, 31);
    EXPECT_EQ(color_file(), before);
  }
}

TEST_F(ColorSettings, ANewMenuColourShowsInTheStatusLineAtItsNextRedrawButNotInTheMenu) {
  // The sixth answer, 71, in hexadecimal: foreground 7 on background 4.
  constexpr int kNewMenu = 0x47;
  open_colors();
  answer({"", "", "", "", "", "71", "", "", "", "", "", ""});
  // This extra Return dismisses the closing message and uncovers the menu and the status line.
  keys({keys::kEnter});
  const platform::Screen& before_redraw = screen_when_waiting();
  // The new value is already in the settings, but the status line has not been drawn again and
  // still shows the old 0x30.
  EXPECT_EQ(before_redraw.at(24, 2).attr, 0x30);

  start_over();
  // The first run left 71 in the session. Without this reset the second one would start with the
  // new colour, and nothing could be seen to change.
  session.settings.colors = calendar::default_colors();
  open_colors();
  answer({"", "", "", "", "", "71", "", "", "", "", "", ""});
  // Alt+X followed by n leads to a redraw of the status line while the program goes on running.
  keys({keys::kEnter, keys::alt('x'), keys::from_char('n')});
  const platform::Screen& screen = screen_when_waiting();
  // If the slot had not been changed, the column checks below would fail one by one without naming
  // the cause, so the test stops here.
  ASSERT_EQ(session.settings.colors[ColorSlot::menu], kNewMenu);
  // The status line's texts take the new colour; the cells between them are the bottom row's,
  // drawn once at start.
  for (int col = 0; col < 80; ++col) {
    // Columns 0, 1, 26 and 79 belong to no text and keep the old colour.
    const bool text = (col >= 2 && col <= 25) || (col >= 27 && col <= 78);
    EXPECT_EQ(screen.at(24, col).attr, text ? kNewMenu : 0x30) << "column " << col;
  }
  // The bar and the open pull-down keep the colours they started with.
  EXPECT_EQ(screen.at(0, 0).attr, 0x30);
  EXPECT_EQ(screen.at(0, 47).attr, 0x30);
  EXPECT_EQ(screen.at(1, 34).attr, 0x30);
  EXPECT_EQ(screen.at(6, 36).attr, 0x0E);
}

TEST_F(ColorSettings, AFileThatCannotBeWrittenSoundsTheToneAndSaysTheValuesHoldForThisRun) {
  // The directory does not exist, so the file cannot be created; the last check makes sure that
  // the program does not create the directory either.
  session.files.colors = dir / "gone" / "KALMERIX.FAR";
  open_colors();
  // The second answer changes the text colour and the sixth the menu colour, so the failed write
  // can be seen to leave both in force.
  answer({"", "31", "", "", "", "71", "", "", "", "", "", ""});
  const platform::Screen& screen = screen_when_waiting();
  // Exactly one tone is expected, and it belongs to the failed write: the scripts that write their
  // file leave this list empty.
  EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{100}));
  const std::string path = session.files.colors.string();
  Picture expected = colors_window("Bitte Farbe der Fehlermeldungen:       [ 78] ",
                                   {
                                       // clang-format off
                                       "Die ausgesuchten Werte konnten nicht in der Datei",
                                       "",
                                       "gespeichert werden. Sie bleiben nur bis zum Programmende in",
                                       "Kraft!                                   Weiter mit [Return]...",
                                       // clang-format on
                                   });
  // The closing rows in the text colour chosen just now, the window in the one it opened with.
  for (int row = 19; row <= 22; ++row) expected.attr_run(row, 8, 63, 'F');
  // The path may reach beyond columns 8 to 70 that were coloured above, so it is given the new
  // colour itself.
  expected.text(20, 1 + static_cast<int>((78 - path.size()) / 2), path, 'F');
  EXPECT_TRUE(ScreenIs(screen, expected));
  EXPECT_EQ(session.settings.colors[ColorSlot::menu], 71);
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

TEST(ChosenColor, TakesAnAttributeWhoseForegroundDiffersFromItsBackground) {
  const struct {
    const char* answer;
    // The low four bits are the foreground and the high four the background. So 17 = 0x11, 34 =
    // 0x22 and 255 = 0xFF are refused, as is 0, while 18 = 0x12 and 254 = 0xFE pass. 256 and 999
    // do not fit in a byte. An empty answer gives no value, which is how Return keeps the old one,
    // and leading zeros do no harm.
    std::optional<int> value;
  } cases[] = {
      {"", std::nullopt},
      {"0", std::nullopt},
      {"17", std::nullopt},
      {"34", std::nullopt},
      {"255", std::nullopt},
      {"256", std::nullopt},
      {"999", std::nullopt},
      {"1", 1},
      {"16", 16},
      {"18", 18},
      {"254", 254},
      {"007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(calendar::chosen_color(c.answer), c.value) << '"' << c.answer << '"';
}

}  // namespace
