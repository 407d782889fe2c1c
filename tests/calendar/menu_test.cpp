// The menu tree: every pull-down as it opens, with its hot letters, separators and selection
// bar; how Esc, the quit hot key and mouse clicks move through it.

#include "calendar/screens/menu_tree.hpp"

#include <gtest/gtest.h>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

// These tests open the menus by key or click and compare the screen with pictures put together
// from tables. Each pull-down has one table of rows with its text and one with its attributes, a
// letter per column: M for the menu colour, S for the selection bar, H for a hot letter. bar_on()
// paints the menu bar with one item selected, and with_pull_down() adds an open menu to it. In the
// key sequences the first Enter closes the welcome box, and what follows goes to the bar. The last
// test looks at the menu data itself without a screen.
class Menu : public screentest::FullScreenTest {};

// Pull-downs as they open over the main screen (pictures relative to their frames).
const std::vector<std::string> kDateiRows = {
    // clang-format off
    "┌─────────────────────────────┐",
    "│  Sicherheitskopien anlegen  │",
    "├─────────────────────────────┤",
    "│  Neue Termindatei           │",
    "│  Neue Geburtstagsdatei      │",
    "├─────────────────────────────┤",
    "│  Drucken                    │",
    "│  Druckerkonfiguration       │",
    "├─────────────────────────────┤",
    "│  Über KALMERIX              │",
    "└─────────────────────────────┘",
    // clang-format on
};
// The strings must match kDateiRows in number and length. The selected first item shows no hot
// letter, because the bar covers it, and one column in menu colour stays free between the bar and
// the right frame. The hot letter is not always the first one: "Druckerkonfiguration" uses its k
// in column 7, since "Drucken" already has the D.
const std::vector<std::string> kDateiAttrs = {
    // clang-format off
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MSSSSSSSSSSSSSSSSSSSSSSSSSSSSMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMHMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMHMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMHMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMHMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    // clang-format on
};
const std::vector<std::string> kEintragenRows = {
    // clang-format off
    "┌──────────────┐",
    "│  Termin      │",
    "│  Geburtstag  │",
    "└──────────────┘",
    // clang-format on
};
// The bar lies on "Termin", so the G of "Geburtstag" is the one hot letter to be seen.
const std::vector<std::string> kEintragenAttrs = {
    // clang-format off
    "MMMMMMMMMMMMMMMM",
    "MSSSSSSSSSSSSSMM",
    "MMMHMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMM",
    // clang-format on
};
const std::vector<std::string> kLesenRows = {
    // clang-format off
    "┌───────────────────────────┐",
    "│  Aktuelle Termine         │",
    "│  Alle Termine             │",
    "│  Termine und Geburtstage  │",
    "│  Nur heute                │",
    "│  Ein Datum                │",
    "│  Alle Geburtstage         │",
    "├───────────────────────────┤",
    "│  Suchbegriff              │",
    "└───────────────────────────┘",
    // clang-format on
};
// Several items start with the same word, so some hot letters stand further inside: the u of "und"
// in column 11, the h of "heute" in column 7 and the G of "Geburtstage" in column 8.
const std::vector<std::string> kLesenAttrs = {
    // clang-format off
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MSSSSSSSSSSSSSSSSSSSSSSSSSSMM",
    "MMMHMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMHMMMMMMMMMMMMMMMMM",
    "MMMMMMMHMMMMMMMMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMHMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    // clang-format on
};
const std::vector<std::string> kLoeschenRows = {
    // clang-format off
    "┌────────────────┐",
    "│  Alte Termine  │",
    "│  Einen Termin  │",
    "│  Geburtstag    │",
    "└────────────────┘",
    // clang-format on
};
// All three items have their hot letter in front; that of the first is hidden by the bar.
const std::vector<std::string> kLoeschenAttrs = {
    // clang-format off
    "MMMMMMMMMMMMMMMMMM",
    "MSSSSSSSSSSSSSSSMM",
    "MMMHMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMM",
    // clang-format on
};
const std::vector<std::string> kUtilityRows = {
    // clang-format off
    "┌────────────────────┐",
    "│  DOS-Befehl        │",
    "│  DOS-Shell  Alt-S  │",
    "├────────────────────┤",
    "│  Kalender   Alt-K  │",
    "│  Farben            │",
    "│  ASCII-Tabelle     │",
    "└────────────────────┘",
    // clang-format on
};
// "DOS-Shell" is marked at the S in column 5, as both DOS items begin with D. The key names on the
// right, such as Alt-S, have the plain menu colour.
const std::vector<std::string> kUtilityAttrs = {
    // clang-format off
    "MMMMMMMMMMMMMMMMMMMMMM",
    "MSSSSSSSSSSSSSSSSSSSMM",
    "MMMMMHMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMMMMMM",
    "MMMHMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMM",
    // clang-format on
};

// One item of the bar: its first column, its width with a blank on either side, and the column of
// its hot letter.
struct BarItem {
  int col, width, hot_col;
};
// The items join without gaps: 1 + 7 = 8, 8 + 11 = 19, and so on up to column 49. "Löschen" has
// its hot letter at column 30, the c, because "Lesen" already uses the L.
constexpr BarItem kBarItems[] = {{1, 7, 2}, {8, 11, 9}, {19, 7, 20}, {26, 9, 30}, {35, 9, 36}, {44, 6, 45}};

// The main screen with the bar's selection on one item.
Picture bar_on(int index) {
  // Repaints the colours of all six items, so the selection that the main screen picture has on
  // its first item is removed when another index is asked for.
  Picture p = screentest::main_screen_15_march_1995();
  for (int i = 0; i < 6; ++i) {
    const BarItem& item = kBarItems[i];
    p.attr_run(0, item.col, item.width, i == index ? 'S' : 'M');
    // Set after the run, which would paint over it. The selected item gets none, since the
    // selection bar hides the hot letter.
    if (i != index) p.attrs(0, item.hot_col, "H");
  }
  return p;
}

// Paints an open pull-down below its selected bar item. The frame starts one column left of the
// item: "Eintragen" begins at column 8 and its menu at 7.
Picture with_pull_down(int bar_index, int top, int left, const std::vector<std::string>& rows,
                       const std::vector<std::string>& attrs) {
  Picture p = bar_on(bar_index);
  p.block(top, left, rows, 0);
  // Replaces the attributes of the block row by row. That covers the whole window as long as both
  // tables have the same size.
  for (std::size_t r = 0; r < attrs.size(); ++r) p.attrs(top + static_cast<int>(r), left, attrs[r]);
  return p;
}

TEST_F(Menu, EachPullDownOpensOnItsFirstItemWithItsHotLettersAndSeparators) {
  // The tables are held by reference, which is fine because they are constants of this file and
  // outlive the cases.
  struct Case {
    const char* name;
    keys::Key key;  // chooses the bar item (hot letters case-free, c for Löschen)
    int bar_index, top, left;
    const std::vector<std::string>& rows;
    const std::vector<std::string>& attrs;
  };
  const Case cases[] = {
      {"Datei with Enter", keys::kEnter, 0, 1, 0, kDateiRows, kDateiAttrs},
      {"Eintragen with e", keys::from_char('e'), 1, 1, 7, kEintragenRows, kEintragenAttrs},
      {"Lesen with L", keys::from_char('L'), 2, 1, 18, kLesenRows, kLesenAttrs},
      {"Löschen with c", keys::from_char('c'), 3, 1, 25, kLoeschenRows, kLoeschenAttrs},
      {"Utility with u", keys::from_char('u'), 4, 1, 34, kUtilityRows, kUtilityAttrs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh start the next letter would go to the pull-down that is still open and not
    // to the bar.
    start_over();
    keys({keys::kEnter, c.key});
    EXPECT_TRUE(ScreenIs(screen_when_waiting(), with_pull_down(c.bar_index, c.top, c.left, c.rows, c.attrs)));
  }
}

// The second Enter opens "Datei". Right then moves the selection on the bar and opens the
// neighbour in one step, with its first item selected.
TEST_F(Menu, RightFromAnOpenPullDownOpensTheNextOne) {
  keys({keys::kEnter, keys::kEnter, keys::kRight});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), with_pull_down(1, 1, 7, kEintragenRows, kEintragenAttrs)));
}

// One Esc goes back one level. The bar keeps the selection on "Lesen", index 2, and does not
// return to the first item.
TEST_F(Menu, EscInAPullDownOnlyClosesIt) {
  keys({keys::kEnter, keys::from_char('l'), keys::kEsc});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), bar_on(2)));
}

// The second Esc acts on the bar, where it ends the program without the quit question.
TEST_F(Menu, EscOnTheBarAfterAClosedPullDownEndsWithZero) {
  keys({keys::kEnter, keys::from_char('l'), keys::kEsc, keys::kEsc});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
}

TEST_F(Menu, AltXInAPullDownAndNoReturnsToThatPullDown) {
  keys({keys::kEnter, keys::from_char('u'), keys::kDown, keys::alt('x'), keys::from_char('n')});
  Picture expected = with_pull_down(4, 1, 34, kUtilityRows, kUtilityAttrs);
  // The selection stays where it was, on the second item.
  expected.attrs(2, 34, "MMMHMMMMMMMMMMMMMMMMMM").attrs(3, 34, "MSSSSSSSSSSSSSSSSSSSMM");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), expected));
}

// The quit question also works from inside a pull-down: the answer j ends the whole program with
// code 0, not just the menu.
TEST_F(Menu, AltXInAPullDownAndYesEnds) {
  keys({keys::kEnter, keys::kEnter, keys::alt('x'), keys::from_char('j')});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
}

// The first two Enters close the welcome box and open "Datei". After the item has run, the menu is
// open again with the selection still on it.
TEST_F(Menu, AChosenItemReturnsToItsPullDown) {
  // " Sicherheitskopien anlegen ", and Enter for its confirmation.
  keys({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), with_pull_down(0, 1, 0, kDateiRows, kDateiAttrs)));
}

// Unlike Esc on the bar, "Quit" asks first; the last Enter accepts the preset J.
TEST_F(Menu, QuitOnTheBarAsksTheQuitQuestion) {
  keys({keys::kEnter, keys::from_char('q'), keys::kEnter});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
}

TEST_F(Menu, WithMouseOnClicksChooseBarItemsAndPullDownItems) {
  session.settings.mouse = true;
  terminal.push_key(keys::kEnter);
  // Column 12 lies within columns 8 to 18, which "Eintragen" takes up on the bar. The click has to
  // open the menu before the next one can hit an item in it.
  terminal.push_click(0, 12);  // " Eintragen "
  // The menu frame starts at row 1, column 7, so its second item is on row 3. The proof that it
  // was chosen is the title of the birthday form on row 6.
  terminal.push_click(3, 10);  // " Geburtstag "
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen, 6, {"░░░░░░░░╔╣ Eintragen eines Geburtstags ╠══════════════════════════════╗░░░░░░░░░"}));
}

// The same click on "Eintragen" as in the test before, but with the option left as it is by
// default: the menu must stay closed.
TEST_F(Menu, WithoutMouseOptionClicksDoNothing) {
  terminal.push_key(keys::kEnter);
  terminal.push_click(0, 12);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), screentest::main_screen_15_march_1995()));
}

TEST(MenuTree, BarItemsOpenPullDownsExceptQuit) {
  const auto bar = calendar::menu_bar();
  // An ASSERT, because bar[5] is read below and must exist.
  ASSERT_EQ(bar.size(), 6u);
  // Stops one short of the end, as the last item is the exception: it carries a function of its
  // own in place of a pull-down. Its help number 61 is among the categories that the help file has
  // to cover.
  for (std::size_t i = 0; i + 1 < bar.size(); ++i) EXPECT_NE(bar[i].pull_down, nullptr) << bar[i].item.text;
  EXPECT_EQ(bar[5].pull_down, nullptr);
  EXPECT_EQ(bar[5].item.help, 61);
  EXPECT_EQ(bar[5].item.function, calendar::MenuFunction::quit);
}

}  // namespace
