// The list views of the reading menu, run in the headless full-screen calendar on small data
// files: whole screens with their attributes, the page breaks, the numbered messages and what
// hand-edited lines get.

#include "calendar/screens/views.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/text/text_format.hpp"
#include "tests/calendar/calendar_files.hpp"
#include "tests/calendar/full_screen_fixture.hpp"
#include "tests/calendar/long_entries.hpp"
#include "tests/support/golden_file.hpp"

namespace {

using calendar_test::appointment;
using calendar_test::birthday;
using calendar_test::dos_lines;
using calendar_test::padded;
using screentest::Picture;
namespace keys = platform::keys;
using Rows = std::vector<std::string>;

// The fixture's colours and the blinking page-break hint.
std::map<char, std::uint8_t> legend() {
  auto l = screentest::kLegend;
  // In a text-mode attribute the top bit blinks, the next three bits are the background and the
  // low four the foreground: 0xF0 is blinking black on light grey.
  l['b'] = 0xF0;
  return l;
}

::testing::AssertionResult ViewIs(const platform::Screen& screen, const Picture& picture) {
  // The text is compared first, so a wrong row is reported as text and not as a list of attributes
  // that moved with it.
  auto rows = testsupport::ScreenRowsAre(screen, 0, picture.rows());
  if (!rows) return rows;
  return testsupport::ScreenAttrsAre(screen, 0, picture.attr_rows(), legend());
}

std::string line_of(std::string_view piece, int n) {
  return calendar_test::repeated(piece, static_cast<std::size_t>(n));
}

// Counts the bytes that do not continue a UTF-8 sequence (continuation bytes look like 10xxxxxx),
// which gives one per character: "ü" has two bytes and counts once.
std::size_t glyphs(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A view's window over the main screen, " Lesen " chosen on the bar: the title centred, the
// given rows from the window's first inside row on, everything in the text colour.
Picture view(std::string_view title, const Rows& inside) {
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 19, 7, 'S');
  p.text(1, 0, "┌" + line_of("─", 78) + "┐", 'T');
  // Centres by characters, not bytes: "┤ Heute ├" has 9, so it starts at column (80 - 9) / 2 = 35.
  // The subtraction is unsigned, so a title must not be longer than 80.
  p.text(1, static_cast<int>((80 - glyphs(title)) / 2), title);
  for (int r = 2; r <= 22; ++r) p.text(r, 0, "│" + std::string(78, ' ') + "│", 'T');
  p.text(23, 0, "└" + line_of("─", 78) + "┘", 'T');
  // At most 21 rows fit; a 22nd would land on row 23 and overwrite the bottom border.
  for (std::size_t i = 0; i < inside.size(); ++i) p.text(2 + static_cast<int>(i), 1, inside[i]);
  return p;
}

// The inside rows 0..count-1 of the view's window, without trailing blanks.
Rows inside(const platform::Screen& screen, int count) {
  Rows rows;
  for (int r = 2; r < 2 + count; ++r) {
    std::string cp437;
    for (int c = 1; c <= 78; ++c) cp437 += static_cast<char>(screen.at(r, c).ch);
    // Trimming comes before the conversion, while a cell is still one byte. In a blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is erased and ""
    // remains.
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    rows.push_back(platform::cp437_glyphs_to_utf8(cp437));
  }
  return rows;
}

// The inside of the window as one text, rows joined, for messages that wrap.
std::string inside_text(const platform::Screen& screen) {
  // Nothing is put between the rows and no blanks are dropped, so a message broken at the window's
  // edge is found in one piece. The cells stay CP437 bytes, so only ASCII text can be searched for
  // as written.
  std::string text;
  for (int r = 2; r <= 22; ++r)
    for (int c = 1; c <= 78; ++c) text += static_cast<char>(screen.at(r, c).ch);
  return text;
}

// An appointment entry as a row shows it: the text padded to line position 62.
std::string entry(std::string_view head, std::string_view text) {
  // Ten digits of date and time come before the text in the file, so 52 characters of text reach
  // position 62. On the screen the heading takes 23 columns and the whole entry 75.
  return " " + std::string(head) + " h: " + padded(text, 52);
}
// For comparison with inside(), which drops the trailing blanks that entry() pads with.
std::string entry_trimmed(std::string_view head, std::string_view text) {
  return " " + std::string(head) + " h: " + std::string(text);
}
// The heading takes 23 columns and the text 50; the 73 columns together are the run that the tests
// expect in the birthday colour.
std::string birthday_entry(std::string_view day, std::string_view text) {
  return "    " + std::string(day) + ". Geburtstag: " + padded(text, 50);
}

std::string birthday_trimmed(std::string_view day, std::string_view text) {
  return "    " + std::string(day) + ". Geburtstag: " + std::string(text);
}

class Views : public screentest::FullScreenTest {
 protected:
  void appointments_file(const std::string& bytes) { testsupport::write_file(session.files.appointments, bytes); }
  void birthdays_file(const std::string& bytes) { testsupport::write_file(session.files.birthdays, bytes); }
  // From the welcome box into " Lesen " and the item with the hot letter.
  void open(char hot_letter) {
    keys({keys::kEnter, keys::from_char('l'), keys::from_char(static_cast<std::uint8_t>(hot_letter))});
  }
  // Leaves the list of that date open; the date goes in as six digits without the dots.
  void one_date(std::string_view ddmmyy) {
    open('e');
    type(ddmmyy);
    keys({keys::kEnter});
  }
  void on(int year, int month, int day) { clock.set({year, month, day, 10, 30, 0, 0}); }

  // Runs the program afresh on a terminal of its own until its script is used up.
  platform::Screen run_script(const std::function<void(platform::HeadlessTerminal&)>& script) {
    platform::HeadlessTerminal fresh{nullptr};
    fresh.set_idle_limit(3);
    script(fresh);
    kit::Desk desk(fresh, clock, speaker);
    try {
      calendar::run_full_screen(session, desk, runner);
    } catch (const platform::ScriptExhausted&) {}
    return fresh.shown();
  }
  platform::Screen run_view(char hot_letter, std::string_view date = {}) {
    return run_script([&](platform::HeadlessTerminal& t) {
      t.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char(static_cast<std::uint8_t>(hot_letter))});
      if (!date.empty()) {
        t.push_text(date);
        t.push_key(keys::kEnter);
      }
    });
  }
};

TEST_F(Views, CurrentAppointmentsAreTheFirstFifteenFromTodayOnWithoutABreak) {
  // One line of yesterday and twenty of today: the first must be left out and the list must stop
  // at "Termin 14". The expected border has no hint, so the view does not offer the other five.
  std::string ter = dos_lines({appointment("9503141000", "Gestern")});
  for (int i = 0; i < 20; ++i)
    ter += dos_lines({appointment(platform::format("95031508%02d", i), platform::format("Termin %d", i))});
  appointments_file(ter);
  open('t');
  Rows rows = {""};
  for (int i = 0; i < 15; ++i)
    rows.push_back(entry(platform::format("Mi 15.03.95, 08:%02d", i), platform::format("Termin %d", i)));
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ViewIs(screen, view("┤ Aktuelle Termine ├", rows)));
  EXPECT_FALSE(screen.cursor().visible);
}

TEST_F(Views, AHotKeyDuringTheFinalWaitComesBackToTheSameView) {
  appointments_file(dos_lines({appointment("9503151000", "Zahnarzt")}));
  open('t');
  // Two hot keys one after the other, each closed again, so the view has to come back twice.
  keys({keys::alt('k'), keys::kEsc, keys::ctrl('v'), keys::kEnter});
  EXPECT_TRUE(
      ViewIs(screen_when_waiting(), view("┤ Aktuelle Termine ├", {"", entry("Mi 15.03.95, 10:00", "Zahnarzt")})));
}

// Current means dated today or later, the two-digit years read as 1951..2050; file order stays.
TEST_F(Views, CurrentAppointmentsReadTheYearsThroughTheYearWindow) {
  appointments_file(dos_lines({appointment("0503201000", "Zweitausendfuenf"), appointment("2603201000", "Neu"),
                               appointment("9503201000", "Alt")}));
  struct Case {
    int year;
    Rows rows;
  };
  // In 1995 the years 05, 26 and 95 mean 2005, 2026 and 1995, and none of the dates is past;
  // comparing the two digits alone would put 05 and 26 before 95 and drop them. In 2026 only 26 is
  // left. The empty string at the end of the rows checks that no further entry follows.
  const Case cases[] = {
      {1995,
       {"", entry_trimmed("So 20.03.05, 10:00", "Zweitausendfuenf"), entry_trimmed("Fr 20.03.26, 10:00", "Neu"),
        entry_trimmed("Mo 20.03.95, 10:00", "Alt"), ""}},
      {2026, {"", entry_trimmed("Fr 20.03.26, 10:00", "Neu"), ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    on(c.year, 3, 15);
    EXPECT_EQ(inside(run_view('t'), static_cast<int>(c.rows.size())), c.rows);
  }
}

TEST_F(Views, TodayWithoutAMatchSaysSoAndLeavesOutTodaysBirthdays) {
  // The appointments lie on the days before and after, and the birthday is today's: it would show
  // if the view went on to the birthdays without a matching appointment.
  appointments_file(dos_lines({appointment("9503141000", "Gestern"), appointment("9503161000", "Morgen")}));
  birthdays_file(dos_lines({birthday("0315", "Heute Geburtstag")}));
  open('h');
  EXPECT_TRUE(
      ViewIs(screen_when_waiting(), view("┤ Heute ├", {"", "", "", "", "   * Es wurden keine Termine gefunden *"})));
}

// The screen the terminal test expects too (tests/e2e/views_test.sh).
const Rows kOneDate241295 = {
    // clang-format off
    "",
    "",
    "    Datum:    24.12.95",
    "",
    "",
    // clang-format on
    entry("So 24.12.95, 09:00", "Zahnarzt Dr. Müller"),
    entry("So 24.12.95, 18:00", "Bescherung"),
    birthday_entry("24.12", "Christkind"),
};

// Besides the date asked for, both files hold a line for today and one for the day after it, so a
// list that takes the wrong day or runs past the right one shows up.
class OneDate : public Views {
 protected:
  OneDate() {
    appointments_file(dos_lines({appointment("9503151000", "Heute"), appointment("9512240900", "Zahnarzt Dr. Müller"),
                                 appointment("9512241800", "Bescherung"), appointment("9512251000", "Danach")}));
    birthdays_file(dos_lines({birthday("0315", "Heute"), birthday("1224", "Christkind"), birthday("1225", "Danach")}));
  }
};

// Rows 1 to 24 as the terminal test reads them from its pane, and the attributes in its form:
// two hex digits a cell, '.' for the foreground of a blank.
std::string pane_text(const platform::Screen& screen) {
  std::string text;
  // Row 0 is left out because the running clock stands there; its attributes do not change with
  // the time, so pane_attrs() keeps that row.
  for (int r = 1; r < platform::kScreenRows; ++r) text += screen.row_text(r) + "\n";
  return text;
}
std::string pane_attrs(const platform::Screen& screen) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int r = 0; r < platform::kScreenRows; ++r) {
    for (int c = 0; c < platform::kScreenCols; ++c) {
      const platform::Cell& cell = screen.at(r, c);
      text += kHex[cell.attr >> 4];
      // A blank shows no foreground, so its colour cannot be relied on: with attribute 0x1F a
      // letter gives "1F" and a blank "1.".
      text += cell.ch == ' ' ? '.' : kHex[cell.attr & 0x0F];
    }
    text += "\n";
  }
  return text;
}

TEST_F(OneDate, ListsTheDatesAppointmentsThenThatDaysBirthdaysInTheirColour) {
  one_date("241295");
  Picture p = view("┤ Termin ├", kOneDate241295);
  p.text(23, 6, "[ESC]=Abbruch").attr_run(4, 15, 8, 'F').attr_run(9, 1, 73, 'G');
  const platform::Screen& screen = screen_when_waiting();
  ASSERT_TRUE(ViewIs(screen, p));
  EXPECT_FALSE(screen.cursor().visible);
  const std::filesystem::path expected = std::filesystem::path(KMX_TEST_DATA_DIR) / "views";
  testsupport::expect_golden(expected / "one_date_24_12_95.text", pane_text(screen));
  testsupport::expect_golden(expected / "one_date_24_12_95.attrs", pane_attrs(screen));
}

// The field opens with the date Enter will list: blank at the start, then the last one; typing
// starts a new date, so that what is not typed is blank, not left over from the last one.
TEST_F(OneDate, OpensWithTheRememberedDateThatEnterListsAndTypingReplaces) {
  open('e');
  EXPECT_EQ(inside(screen_when_waiting(), 3), (Rows{"", "", "    Datum:      .  ."}));
  start_over();
  one_date("241295");
  keys({keys::kEnter, keys::from_char('e')});
  EXPECT_EQ(inside(screen_when_waiting(), 3), (Rows{"", "", "    Datum:    24.12.95"}));
  start_over();
  one_date("241295");
  keys({keys::kEnter, keys::from_char('e'), keys::kEnter});
  EXPECT_EQ(inside(screen_when_waiting(), 8),
            (Rows{"", "", "    Datum:    24.12.95", "", "", entry_trimmed("So 24.12.95, 09:00", "Zahnarzt Dr. Müller"),
                  entry_trimmed("So 24.12.95, 18:00", "Bescherung"), "    24.12. Geburtstag: Christkind"}));
  start_over();
  one_date("241295");
  keys({keys::kEnter, keys::from_char('e')});
  type("2512");
  keys({keys::kEnter});
  EXPECT_EQ(inside(screen_when_waiting(), 8),
            (Rows{"", "", "    Datum:    25.12.", "", "", "", "   * Es wurden keine Termine gefunden *",
                  "    25.12. Geburtstag: Danach"}));
}

TEST_F(OneDate, HotKeysAreOffInTheViewAndWorkAgainOnEveryWayOut) {
  open('e');
  keys({keys::alt('k')});
  // Row 6 is where the month calendar that Alt-K opens has its title, so the word's absence shows
  // that the key did nothing.
  EXPECT_EQ(screen_when_waiting().row_text(6).find("Monatskalender"), std::string::npos);

  std::string nineteen;
  for (int i = 0; i < 19; ++i) nineteen += dos_lines({birthday("1224", platform::format("Kind %d", i))});
  // The ways out are Esc in the date field, Esc at the page break, and Enter at the break and
  // again at the end of the list. The last two need a break, which the nineteen birthdays provide.
  const std::vector<std::function<void(platform::HeadlessTerminal&)>> ways_out = {
      [](platform::HeadlessTerminal& t) { t.push_key(keys::kEsc); },
      [](platform::HeadlessTerminal& t) {
        t.push_text("241295");
        t.push_keys({keys::kEnter, keys::kEsc});
      },
      [](platform::HeadlessTerminal& t) {
        t.push_text("241295");
        t.push_keys({keys::kEnter, keys::kEnter, keys::kEnter});
      },
  };
  birthdays_file(nineteen);
  for (std::size_t i = 0; i < ways_out.size(); ++i) {
    SCOPED_TRACE(i);
    // Alt-K comes last in the script, so the calendar is on the screen when the script runs out,
    // provided the view has really been left.
    const platform::Screen screen = run_script([&](platform::HeadlessTerminal& t) {
      t.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('e')});
      ways_out[i](t);
      t.push_key(keys::alt('k'));
    });
    EXPECT_NE(screen.row_text(6).find("Monatskalender"), std::string::npos) << screen.text();
  }
}

// The fixture also puts two appointments on this date, and they do not count towards the eighteen:
// the last row before the break is "Kind 17", the eighteenth birthday. If they counted, the break
// would come after "Kind 15".
TEST_F(OneDate, EighteenBirthdaysFillAPageWithAPlainHint) {
  std::string nineteen;
  for (int i = 0; i < 19; ++i) nineteen += dos_lines({birthday("1224", platform::format("Kind %d", i))});
  birthdays_file(nineteen);
  one_date("241295");
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen, 23, {"└─────[ESC]=Abbruch" + line_of("─", 38) + "Weiter mit Return" + line_of("─", 5) + "┘"}));
  EXPECT_TRUE(testsupport::ScreenAttrsAre(screen, 23, {line_of("T", 80)}, legend()));
  EXPECT_FALSE(screen.cursor().visible);
  EXPECT_EQ(inside(screen, 21).back(), birthday_trimmed("24.12", "Kind 17"));
}

TEST_F(Views, NineteenOnOneDateBreakBeforeTheNineteenthWithABlinkingHint) {
  std::string ter;
  for (int i = 0; i < 19; ++i) ter += dos_lines({appointment(platform::format("95031508%02d", i), "T")});
  appointments_file(ter);
  open('h');
  // Three empty rows and 18 entries fill the window's 21 rows exactly, which is why one more entry
  // has to scroll it.
  Rows rows = {"", "", ""};
  for (int i = 0; i < 18; ++i) rows.push_back(entry(platform::format("Mi 15.03.95, 08:%02d", i), "T"));
  Picture at_break = view("┤ Heute ├", rows);
  at_break.text(23, 57, "Weiter mit Return").attr_run(23, 57, 17, 'b');
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ViewIs(screen, at_break));
  EXPECT_TRUE(screen.cursor().visible);

  // The 19th follows without clearing: the window scrolls up a row.
  open('h');
  keys({keys::kEnter});
  // The top row goes and the nineteenth entry comes in at the bottom, so there are 21 rows again.
  // The picture is built anew without the hint, which must be gone from the border.
  rows.erase(rows.begin());
  rows.push_back(entry("Mi 15.03.95, 08:18", "T"));
  const platform::Screen& after = screen_when_waiting();
  EXPECT_TRUE(ViewIs(after, view("┤ Heute ├", rows)));
  EXPECT_FALSE(after.cursor().visible);

  // Esc ends the list; the view still waits for its key.
  open('h');
  keys({keys::kEsc});
  const platform::Screen& ended = screen_when_waiting();
  // The same picture as at the break: the hint stays on the border after Esc, and the cursor alone
  // shows that the list has ended.
  EXPECT_TRUE(ViewIs(ended, at_break));
  EXPECT_FALSE(ended.cursor().visible);
}

TEST_F(Views, AllBirthdaysShowsEveryLineOfTheFile) {
  struct Case {
    const char* what;
    std::string file;
    Rows rows;
  };
  // What counts is whether the file has a line, not whether a line can be shown: a single empty
  // line gives no message, a file of no bytes does. "12" and "Keine Ziffer" show nothing but still
  // take a row each, so "Christkind" stands three rows below "Eva".
  const Case cases[] = {
      {"the empty line of a new file", "\r\n", {"", "", ""}},
      {"an empty file", "", {"", "", "   * Es wurden keine eingetragenen Geburtstage gefunden *", ""}},
      {"short and unshown lines, a last line without line end",
       "0401Eva\r\n12\r\nKeine Ziffer\r\n1224Christkind",
       {"", "    01.04.: Eva", "", "", "    24.12.: Christkind", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    birthdays_file(c.file);
    EXPECT_EQ(inside(run_view('g'), static_cast<int>(c.rows.size())), c.rows);
  }
}

TEST_F(Views, AllBirthdaysBreakAfterEighteenLinesWithABlinkingHint) {
  std::string geb;
  for (int i = 0; i < 19; ++i) geb += dos_lines({birthday("0101", platform::format("Kind %d", i))});
  birthdays_file(geb);
  const platform::Screen screen = run_view('g');
  // The hint covers columns 57 to 73: 57 + 17 + 6 = 80. Nineteen inside rows are the empty first
  // one and the eighteen birthdays before the break.
  EXPECT_TRUE(testsupport::ScreenAttrsAre(screen, 23, {line_of("T", 57) + line_of("b", 17) + "TTTTTT"}, legend()));
  EXPECT_EQ(inside(screen, 19).back(), "    01.01.: Kind 17");
  EXPECT_TRUE(screen.cursor().visible);
}

// The first appointment gives the year, 1995. A birthday on the same day as an appointment comes
// before it, and those left over from 1995 come before the first line of 1996. Each is listed
// once: "Neujahr" does not return ahead of 05.01.96.
TEST_F(Views, TheMergedListPlacesBirthdaysByMonthAndDayInTheFirstYear) {
  appointments_file(dos_lines(
      {appointment("9503101000", "Maerz"), appointment("9503151000", "Heute"), appointment("9601051000", "Januar")}));
  birthdays_file(dos_lines({birthday("0101", "Neujahr"), birthday("0315", "Gleicher Tag"), birthday("0401", "April"),
                            birthday("1231", "Silvester")}));
  open('u');
  Picture p = view(
      "┤ Alle Termine und Geburtstage ├",
      {"", birthday_entry("01.01", "Neujahr"), entry("Fr 10.03.95, 10:00", "Maerz"),
       birthday_entry("15.03", "Gleicher Tag"), entry("Mi 15.03.95, 10:00", "Heute"), birthday_entry("01.04", "April"),
       birthday_entry("31.12", "Silvester"), entry("Fr 05.01.96, 10:00", "Januar")});
  // Screen rows of the four birthdays; the first inside row is screen row 2.
  for (const int row : {3, 5, 7, 8}) p.attr_run(row, 1, 73, 'G');
  EXPECT_TRUE(ViewIs(screen_when_waiting(), p));
}

// The empty line counts a row but shows nothing.
TEST_F(Views, TheMergedListOnAnEmptyFirstLineWritesEveryBirthdayFirst) {
  // The empty line gives no date to place the birthdays by, so even the one in June stands before
  // the appointment of 1 January.
  appointments_file("\r\n" + dos_lines({appointment("9501011000", "Neujahr"), appointment("9512311000", "Silvester")}));
  birthdays_file(dos_lines({birthday("0601", "Juni"), birthday("1231", "Dezember")}));
  EXPECT_EQ(
      inside(run_view('u'), 7),
      (Rows{"", birthday_trimmed("01.06", "Juni"), birthday_trimmed("31.12", "Dezember"),
            entry_trimmed("So 01.01.95, 10:00", "Neujahr"), entry_trimmed("So 31.12.95, 10:00", "Silvester"), "", ""}));
}

// Sixteen rows before a line, eighteen before a birthday: fifteen lines of January, then one of
// December with three birthdays of November before it; the break comes before the second.
TEST_F(Views, TheMergedListBreaksAtSixteenBeforeALineAndAtEighteenBeforeABirthday) {
  std::string ter;
  // i % 9 + 1 keeps the day to one digit, so the date and time stay ten characters long: fifteen
  // lines on days 1 to 9 and then 1 to 6.
  for (int i = 0; i < 15; ++i) ter += dos_lines({appointment(platform::format("95010%d1000", i % 9 + 1), "Januar")});
  appointments_file(ter + dos_lines({appointment("9512011000", "Dezember")}));
  birthdays_file(dos_lines({birthday("1101", "A"), birthday("1102", "B"), birthday("1103", "C")}));
  const platform::Screen screen = run_view('u');
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(screen, 23, {"└" + line_of("─", 56) + "Weiter mit Return" + line_of("─", 5) + "┘"}));
  // This break differs from those of the today and all-birthdays views: the hint does not blink
  // and the cursor stays hidden.
  EXPECT_TRUE(testsupport::ScreenAttrsAre(screen, 23, {line_of("T", 80)}, legend()));
  EXPECT_FALSE(screen.cursor().visible);
  const Rows rows = inside(screen, 18);
  // Row 0 is empty and rows 1 to 15 are January, so "A" is on row 16; row 17 is empty because "B"
  // waits for the key.
  EXPECT_EQ(rows[16], birthday_trimmed("01.11", "A"));
  EXPECT_EQ(rows[17], "");

  const platform::Screen after = run_script([](platform::HeadlessTerminal& t) {
    t.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('u'), keys::kEnter});
  });
  // After Enter the list goes on below without clearing: "B" on row 17, "C" on row 18 and the
  // December line on row 19, with no second break between them.
  EXPECT_EQ(inside(after, 20).back(), entry_trimmed("Fr 01.12.95, 10:00", "Dezember"));
  EXPECT_EQ(inside(after, 19).back(), birthday_trimmed("03.11", "C"));

  // Sixteen lines and a seventeenth: the break comes before it.
  appointments_file(ter + dos_lines({appointment("9501091000", "Sechzehn"), appointment("9501091100", "Siebzehn")}));
  const platform::Screen lines = run_view('u');
  EXPECT_EQ(inside(lines, 18).back(), "");
  EXPECT_EQ(inside(lines, 17).back(), entry_trimmed("Mo 09.01.95, 10:00", "Sechzehn"));
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(lines, 23, {"└" + line_of("─", 56) + "Weiter mit Return" + line_of("─", 5) + "┘"}));
}

Rows joined(Rows rows, const Rows& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Entries that wrap take two rows, and a list stops before an entry would push the first one
// since the last stop out of the window. "Ein Datum" (the date list, then the day's birthday):
// 1-11 fill the 21 rows (the form has scrolled away), 12-29 are eighteen entries, 30-40 and the
// birthday end it. The merged list: 1-11, then 12-27 (sixteen lines), 28-38, and 39-40.
TEST_F(Views, ListsOfLongEntriesStopBeforeTheFirstOfThePageScrollsAway) {
  using calendar_test::last_rows;
  using calendar_test::mixed_rows;
  appointments_file(calendar_test::mixed_file());
  const std::string hint = "Weiter mit Return";
  const std::string birthday_row = birthday_trimmed("15.03", "Am selben Tag");
  struct Case {
    const char* what;
    char letter;
    const char* date;
    int enters;  // at the stops before
    Rows inside;
    std::string hint;
  };
  const Case cases[] = {
      {"Ein Datum, the first stop", 'e', "150395", 0, mixed_rows(1, 11), hint},
      {"Ein Datum, the second stop", 'e', "150395", 1, joined(last_rows(mixed_rows(11, 11), 1), mixed_rows(12, 29)),
       hint},
      {"Ein Datum, the end", 'e', "150395", 2,
       joined(joined(last_rows(mixed_rows(29, 29), 1), mixed_rows(30, 40)), {birthday_row}), ""},
      {"merged, the first stop", 'u', "", 0, mixed_rows(1, 11), hint},
      {"merged, the second stop", 'u', "", 1, joined(last_rows(mixed_rows(1, 11), 5), mixed_rows(12, 27)), hint},
      {"merged, the third stop", 'u', "", 2, joined(last_rows(mixed_rows(12, 27), 1), mixed_rows(28, 38)), hint},
      {"merged, the end", 'u', "", 3, joined(last_rows(mixed_rows(28, 38), 18), mixed_rows(39, 40)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool one_date = c.letter == 'e';
    // The merged list would place the birthday before the first appointment.
    birthdays_file(one_date ? dos_lines({birthday("0315", "Am selben Tag")}) : "");
    const platform::Screen screen = run_script([&](platform::HeadlessTerminal& t) {
      t.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char(static_cast<std::uint8_t>(c.letter))});
      if (*c.date != '\0') {
        t.push_text(c.date);
        t.push_key(keys::kEnter);
      }
      for (int i = 0; i < c.enters; ++i) t.push_key(keys::kEnter);
    });
    Picture p = view(one_date ? "┤ Termin ├" : "┤ Alle Termine und Geburtstage ├", c.inside);
    if (one_date) p.text(23, 6, "[ESC]=Abbruch");
    if (!c.hint.empty()) p.text(23, 57, c.hint).attr_run(23, 57, 17, one_date ? 'b' : 'T');
    if (c.inside.back() == birthday_row) p.attr_run(22, 1, 73, 'G');
    EXPECT_TRUE(ViewIs(screen, p));
  }
}

// Fifteen long entries need thirty rows: "Aktuelle Termine" stops before the eleventh would push
// the first out. Below them, the birthdays of "Ein Datum" count on from the day's appointments.
TEST_F(Views, TheCurrentListAndTheBirthdaysOfADateStopBeforeAnAppointmentScrollsAway) {
  using calendar_test::mixed_rows;
  appointments_file(calendar_test::mixed_file());
  on(1995, 3, 15);
  open('t');
  const platform::Screen& current = screen_when_waiting();
  const Rows shown = inside(current, 21);
  EXPECT_EQ(shown, mixed_rows(1, 11)) << "entries 1 to 11 take the window's 21 rows";
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      current, 23, {line_of("└", 1) + line_of("─", 56) + "Weiter mit Return" + line_of("─", 5) + "┘"}));

  std::string ter;
  for (int i = 0; i < 18; ++i) ter += dos_lines({appointment(platform::format("95031508%02d", i), "T")});
  appointments_file(ter);
  std::string birthdays;
  for (int i = 0; i < 4; ++i) birthdays += dos_lines({birthday("0315", platform::format("Kind %d", i))});
  birthdays_file(birthdays);
  one_date("150395");
  const platform::Screen& day = screen_when_waiting();
  Rows rows;
  for (int i = 0; i < 18; ++i) rows.push_back(platform::format(" Mi 15.03.95, 08:%02d h: T", i));
  for (int i = 0; i < 3; ++i) rows.push_back(birthday_trimmed("15.03", platform::format("Kind %d", i)));
  EXPECT_EQ(inside(day, 21), rows);
  EXPECT_NE(day.row_text(23).find("Weiter mit Return"), std::string::npos);
}

// A last line that ends without a line end is an entry like every other.
TEST_F(Views, ALastLineWithoutLineEndIsAnEntryInEveryList) {
  const std::string last_appointment = "9503151000Letzter Termin";
  const std::string last_birthday = "0315Letzter Geburtstag";
  struct Case {
    char letter;
    const char* date;
    std::string appointments;
    std::string birthdays;
    std::string expected;
  };
  // The appointments lie on the fixture's today, so the current and today views find them without
  // a date. A birthday alone is enough for the one-date and merged views; the today view has no
  // such case, as it leaves birthdays out when no appointment matches.
  const Case cases[] = {
      {'t', "", last_appointment, "", entry_trimmed("Mi 15.03.95, 10:00", "Letzter Termin")},
      {'h', "", last_appointment, "", entry_trimmed("Mi 15.03.95, 10:00", "Letzter Termin")},
      {'e', "150395", last_appointment, "", entry_trimmed("Mi 15.03.95, 10:00", "Letzter Termin")},
      {'e', "150395", "", last_birthday, "    15.03. Geburtstag: Letzter Geburtstag"},
      {'u', "", last_appointment, "", entry_trimmed("Mi 15.03.95, 10:00", "Letzter Termin")},
      {'u', "", "", last_birthday, "    15.03. Geburtstag: Letzter Geburtstag"},
      {'g', "", "", last_birthday, "    15.03.: Letzter Geburtstag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + c.appointments + c.birthdays);
    appointments_file(c.appointments);
    birthdays_file(c.birthdays);
    // The whole window is searched, because the entry stands on a different row from view to view.
    const Rows rows = inside(run_view(c.letter, c.date), 21);
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.expected), rows.end()) << testing::PrintToString(rows);
  }
}

TEST_F(Views, AFileThatCannotBeReadGivesTheViewsNumberedMessage) {
  struct Case {
    char letter;
    const char* date;
    bool birthday_file;
    int number;
  };
  const Case cases[] = {{'u', "", false, 208},
                        {'g', "", true, 209},
                        {'h', "", false, 210},
                        {'e', "150395", false, 210},
                        {'t', "", false, 211}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    for (const auto& path : {session.files.appointments, session.files.birthdays}) {
      // The case before left a directory in the place of one file, and it has to go before a file
      // can be written there again.
      std::filesystem::remove_all(path);
      testsupport::write_file(path, "\r\n");
    }
    const auto& unreadable = c.birthday_file ? session.files.birthdays : session.files.appointments;
    std::filesystem::remove(unreadable);
    // A directory of the same name exists but cannot be read as a file, so this is a different
    // case from a missing file.
    std::filesystem::create_directory(unreadable);
    const std::string message =
        platform::format("  Fehler %d: Datei %s kann nicht gelesen werden! ", c.number, unreadable.string().c_str());
    EXPECT_NE(inside_text(run_view(c.letter, c.date)).find(message), std::string::npos);
  }
}

// Lines edited by hand: dates that name no day, an ESC "A" and other control bytes in the text,
// lines too short for their fields.
TEST_F(Views, HandEditedLinesShowAsTheyStandWithoutSwitchingTheColour) {
  // \x4e is the letter N and is cut off from "bleibt" because the b would count as another hex
  // digit of the escape. ESC, A and N must all reach the screen as characters.
  appointments_file(
      dos_lines({"9513011000Monat 13", "9502291000Kein Schaltjahr", "9x03151000Keine Ziffer", "9503321000Tag 32"}) +
      "9503151000Esc\x1b"
      "A\x4e"
      "bleibt\r\n");
  birthdays_file(
      "1\r\n0315Bell\a Tab\t Esc\x1b"
      "A\x4e\r\n");
  const platform::Screen merged = run_view('u');
  // Month 13 lies after March, so the birthday comes before the first line. The birthday line "1"
  // is too short to be placed and leaves no row here.
  EXPECT_EQ(inside(merged, 9),
            (Rows{"", "    15.03. Geburtstag: Bell• Tab○ Esc←AN", entry_trimmed("?? 01.13.95, 10:00", "Monat 13"),
                  entry_trimmed("?? 29.02.95, 10:00", "Kein Schaltjahr"),
                  entry_trimmed("?? 15.03.9x, 10:00", "Keine Ziffer"), entry_trimmed("?? 32.03.95, 10:00", "Tag 32"),
                  entry_trimmed("Mi 15.03.95, 10:00", "Esc←ANbleibt"), "", ""}));
  // Row 8 holds the appointment with the ESC; the text colour from edge to edge shows that the ESC
  // switched nothing.
  EXPECT_TRUE(testsupport::ScreenAttrsAre(merged, 8, {"T" + line_of("T", 78) + "T"}, legend()));
  const Rows date = inside(run_view('e', "150395"), 8);
  EXPECT_EQ(date[5], entry_trimmed("Mi 15.03.95, 10:00", "Esc←ANbleibt"));
  EXPECT_EQ(date[6], "    15.03. Geburtstag: Bell• Tab○ Esc←AN");
  // None of the misshapen dates is taken for 15.03.95, not even the one that differs by a single
  // character in the year.
  EXPECT_EQ(date[7], "");

  // The rest of the birthdays follows the last line without the shape test.
  appointments_file(dos_lines({appointment("9501011000", "Neujahr")}));
  // The only appointment is earlier than both birthdays, so they come after it. In "1" the month's
  // second character and the whole day are missing and show as blanks: "  " for the day, "1 " for
  // the month.
  birthdays_file("0601Juni\r\n1\r\n");
  EXPECT_EQ(inside(run_view('u'), 4), (Rows{"", entry_trimmed("So 01.01.95, 10:00", "Neujahr"),
                                            "    01.06. Geburtstag: Juni", "      .1 . Geburtstag:"}));
}

}  // namespace
