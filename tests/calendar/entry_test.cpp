// Entering appointments and birthdays: the forms, the confirmation, the checks with the error
// box, and what the data files hold afterwards, byte for byte.

#include "calendar/screens/entry.hpp"

#include <gtest/gtest.h>

#include "kit/desk_state.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

// Drives the calendar with scripted keystrokes and compares the screen, the bytes of the data
// files, the speaker tones and the bell count with the expected state. The helpers that open a
// form or fill it in merely queue keys; the program starts in run() or screen_when_waiting(), so
// checks of files, tones and bells have to follow that call. Expected screens are built by writing
// windows over a picture of the main screen, lowest window first. One test calls
// appointment_entry() directly with a store function of its own, and the last two call the check
// and message functions without a screen.
class Entry : public screentest::FullScreenTest {
 protected:
  // From the welcome box into " Eintragen " / " Termin ".
  void open_appointment_form() { keys({keys::kEnter, keys::from_char('e'), keys::from_char('t')}); }
  // The leading Enter closes the welcome box, so this script fits only the start of a run. After
  // an appointment has been stored the pull-down is open again, and 't' alone leads back into the
  // form.
  void open_birthday_form() { keys({keys::kEnter, keys::from_char('e'), keys::from_char('g')}); }
  // Date, time and text typed with Enter after each; the text's Enter completes the form.
  void appointment(std::string_view date, std::string_view time, std::string_view text) {
    // Dates and times are typed as bare digits because the separators belong to the form: "150395"
    // appears as 15.03.95. The Enter that completes the text leads to the confirmation, so a
    // caller that wants the entry accepted must queue one more Enter.
    type(date);
    keys({keys::kEnter});
    type(time);
    keys({keys::kEnter});
    type(text);
    keys({keys::kEnter});
  }
};

const std::string kBlankText(66, ' ');
// Builds the fixed-width text part of a stored line: 66 characters for an appointment, 50 for a
// birthday. The width counts bytes, so an umlaut must be passed as its single code page 437 byte,
// and text longer than the width is cut.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// The entry window over the open " Eintragen " pull-down.
Picture appointment_form_picture() {
  Picture p = screentest::main_screen_15_march_1995();
  // Moves the selection bar from " Datei " to " Eintragen ". The order matters: the first run
  // wipes the old bar, then the D regains its hot-letter colour, and the last run covers the hot
  // letter at column 9, which is not set off inside the bar.
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 8, 11, 'S');
  p.block(1, 7, {"┌──────────────┐", "│  Termin      │", "│  Geburtstag  │", "└──────────────┘"}, 'M');
  p.attr_run(2, 8, 13, 'S').attrs(3, 10, "H");
  // The window takes columns 0 to 49 and the calendar begins at column 47, so this block must be
  // written after the main screen to cover the calendar's left edge. It casts no shadow.
  p.block(
      11, 0,
      {
          // clang-format off
              "╔╣ Eintragen eines Termins ╠═════════════════════╗",
              "║                                                ║",
              "║                                                ║",
              "║  Datum:        .  .                            ║",
              "║                                                ║",
              "║  Uhrzeit:      :                               ║",
              "║                                                ║",
              "║  Eintragung:                                   ║",
              "║                                                ║",
              "║                                  │Zeilenende   ║",
              "║                                                ║",
              "║                                                ║",
              "╚═══════════════════════════════[ESC]=Abbruch════╝",
          // clang-format on
      },
      'T');
  // Field colours go on after the block, which has just given its cells the text colour. The date
  // takes 8 cells and the time 5, separators included; the text is two rows of 33 cells, which
  // makes its 66 characters.
  p.attr_run(14, 15, 8, 'F').attr_run(16, 15, 5, 'F').attr_run(18, 15, 33, 'F').attr_run(19, 15, 33, 'F');
  p.attr_run(20, 35, 11, 'G');
  return p;
}

TEST_F(Entry, AppointmentFormWaitsInTheDateField) {
  open_appointment_form();
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, appointment_form_picture()));
  // Row 14, column 15 is the first cell of the date field, where the first typed digit will land.
  EXPECT_EQ(screen.cursor().row, 14);
  EXPECT_EQ(screen.cursor().col, 15);
  EXPECT_TRUE(screen.cursor().visible);
}

TEST_F(Entry, ConfirmationAsksWithAYellowJ) {
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  Picture p = appointment_form_picture();
  // No attribute letter is passed, so the typed contents keep the field colour already in the
  // picture.
  p.text(14, 15, "15.03.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  p.block(8, 6,
          {
              // clang-format off
              "┌──────────────────────────────────────────┐",
              "│                                          │",
              "│      Ist diese Eingabe korrekt?   J      │",
              "│                                          │",
              "└──────────────────────────────────────────┘",
              // clang-format on
          },
          'M');
  // The J stands at column 42: the frame is at 6, six blanks follow, the 26 characters of the
  // question fill 13 to 38, and three blanks come after. The shadow falls on row 13 and columns 50
  // and 51, recolouring the form and the background without changing their characters.
  p.attrs(10, 42, "H").shadow(8, 6, 12, 49);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
}

TEST_F(Entry, InvalidEntryShowsTheErrorBoxWithThreeTones) {
  open_appointment_form();
  appointment("310495", "1400", "Zahnarzt");
  // Accepts the preselected J. The date is checked only after the confirmation, so without this
  // Enter the run would stop at the question and no error box would appear.
  keys({keys::kEnter});
  Picture p = appointment_form_picture();
  p.text(14, 15, "31.04.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  p.block(5, 50, {"┌───────────────────────┐", "│ Fehlerhafter Eintrag! │", "└───────────────────────┘"}, 'R');
  p.shadow(5, 50, 7, 74);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
  EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{2000, 2500, 3100}));
  // The file still holds the lone line end the fixture wrote, so the refused entry left no trace.
  EXPECT_EQ(appointments(), "\r\n");
}

TEST_F(Entry, AfterTheErrorBoxTheFormShowsTheTypedContentsAgain) {
  open_appointment_form();
  appointment("310495", "1400", "Zahnarzt");
  // The first Enter accepts the confirmation, the second closes the error box.
  keys({keys::kEnter, keys::kEnter});
  Picture p = appointment_form_picture();
  p.text(14, 15, "31.04.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
}

TEST_F(Entry, ChecksOfDateAndTime) {
  struct Case {
    const char* date;
    const char* time;
    // Year, month, day, hour and minute, two digits each: 30.04.95 at 14:00 becomes 9504301400.
    // With this order, comparing the keys as text also compares them in time.
    const char* stored;  // the line's ten key characters; null: the error box
  };
  // The 29th of February passes although 1995 is not a leap year, because the day limit depends on
  // the month alone. The other cases sit at the borders: the 30th and 31st of April, day 00, month
  // 13, 23:59 against 24:00, and a missing year or time.
  const Case cases[] = {
      {"310495", "1400", nullptr},      {"300495", "1400", "9504301400"}, {"290295", "0800", "9502290800"},
      {"1503", "1400", nullptr},        {"150395", "2400", nullptr},      {"150395", "2359", "9503152359"},
      {"150395", "", nullptr},          {"000395", "1200", nullptr},      {"151395", "1200", nullptr},
      {"311295", "0000", "9512310000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    // start_over() replaces only the terminal. The file and the recorded tones outlive a case, so
    // both are reset here; otherwise a stored line or an earlier error would count against the
    // next case.
    testsupport::write_file(session.files.appointments, "\r\n");
    speaker.divisors.clear();
    // Must come before the keys are queued, since the new terminal starts with an empty script.
    start_over();
    keys({keys::kEnter, keys::from_char('e'), keys::from_char('t')});
    type(c.date);
    keys({keys::kEnter});
    type(c.time);
    keys({keys::kEnter});
    type("Termin");
    // One Enter completes the text and one accepts the confirmation. A refused entry then leaves
    // the program waiting at the error box, an accepted one back at the menu.
    keys({keys::kEnter, keys::kEnter});
    screen_when_waiting();
    if (c.stored) {
      EXPECT_EQ(appointments(), "\r\n" + std::string(c.stored) + padded("Termin", 66) + "\r\n");
      EXPECT_TRUE(speaker.divisors.empty());
    } else {
      EXPECT_EQ(appointments(), "\r\n");
      EXPECT_EQ(speaker.divisors.size(), 3u);
    }
  }
}

TEST_F(Entry, NoAtTheConfirmationShowsTheFormAgainAndEscLeavesWithoutStoring) {
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  keys({keys::from_char('n')});
  Picture p = appointment_form_picture();
  p.text(14, 15, "15.03.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));

  // Each run starts the program afresh: the whole script once more, then Esc in the form.
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  // Esc in the form drops the typed contents and returns to the pull-down, which is still open
  // with the bar on " Termin ".
  keys({keys::from_char('n'), keys::kEsc});
  Picture menu = screentest::main_screen_15_march_1995();
  menu.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 8, 11, 'S');
  menu.block(1, 7, {"┌──────────────┐", "│  Termin      │", "│  Geburtstag  │", "└──────────────┘"}, 'M');
  menu.attr_run(2, 8, 13, 'S').attrs(3, 10, "H");
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, menu));
  EXPECT_FALSE(screen.cursor().visible);
  EXPECT_EQ(appointments(), "\r\n");
}

TEST_F(Entry, TwoAppointmentsOfADayAreStoredInTimeOrder) {
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  // Enter accepts the first appointment; 't' then opens the form a second time within the same
  // run, so the second entry meets a file that already holds a line.
  keys({keys::kEnter, keys::from_char('t')});
  appointment("150395", "0900", "Friseur");
  keys({keys::kEnter});
  screen_when_waiting();
  // The 09:00 entry was typed last but stands first: the new line is inserted by its key,
  // 9503150900 before 9503151400, and not appended.
  EXPECT_EQ(appointments(),
            "\r\n9503150900" + padded("Friseur", 66) + "\r\n9503151400" + padded("Zahnarzt", 66) + "\r\n");
}

TEST_F(Entry, TheTextHoldsSixtySixCharactersOnTwoRows) {
  open_appointment_form();
  // Different letters for the two rows show that they are joined in the right order and without a
  // separator in the stored line.
  const std::string text = std::string(33, 'a') + std::string(33, 'b');
  appointment("150395", "1400", text);
  keys({keys::kEnter});
  screen_when_waiting();
  EXPECT_EQ(appointments(), "\r\n9503151400" + text + "\r\n");
}

TEST_F(Entry, F10CompletesFromTheDateFieldWithoutTheQuestion) {
  open_appointment_form();
  // Alt with U, E or D jumps straight to the time, the text or the date. The fields are filled out
  // of order so that F10 is pressed in the date field, not in the last one.
  keys({keys::alt('u')});
  type("1400");
  keys({keys::alt('e')});
  type("Zahnarzt");
  keys({keys::alt('d')});
  type("150395");
  // F10 both completes the form and accepts it. No Enter follows, so a confirmation would leave
  // the script exhausted and the file unchanged.
  keys({keys::kF10});
  screen_when_waiting();
  EXPECT_EQ(appointments(), "\r\n9503151400" + padded("Zahnarzt", 66) + "\r\n");
}

TEST_F(Entry, F9TypesTodaysDate) {
  open_appointment_form();
  keys({keys::alt('e'), keys::kF9});
  const platform::Screen& screen = screen_when_waiting();
  // In the text, F9 writes the date month first and without leading zeros, unlike the date field.
  // The end of the expected row is the calendar to the right of the window.
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen, 18, {"║  Eintragung: 3-15-95                           ║   6  7  8  9 10 11 12 10    │"}));
}

TEST_F(Entry, HotKeysAreOffInTheFormAndBackAfterwards) {
  open_appointment_form();
  // If Alt-X still worked here it would ask to quit, and the picture of the untouched form would
  // no longer match.
  keys({keys::ctrl('v'), keys::alt('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), appointment_form_picture()));
  open_appointment_form();
  // Esc leaves the form, after which Alt-X works again and Enter confirms the quit question. The
  // program is meant to end here, so run() is called directly; screen_when_waiting() would report
  // the end as a failure.
  keys({keys::ctrl('v'), keys::kEsc, keys::alt('x'), keys::kEnter});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
}

TEST_F(Entry, BirthdayIsStoredMonthFirst) {
  open_birthday_form();
  type("0511");
  keys({keys::kEnter});
  type("Tante Käthe");
  keys({keys::kEnter, keys::kEnter});
  screen_when_waiting();
  // The digits are typed day first, 05 and 11, and stored as 1105. The typed UTF-8 umlaut reaches
  // the file as the single byte 0x84 of code page 437, so the text part stays 50 bytes long.
  EXPECT_EQ(birthdays(), "\r\n1105" + padded("Tante K\x84the", 50) + "\r\n");
}

TEST_F(Entry, BirthdayFormAndItsConfirmation) {
  open_birthday_form();
  type("2902");
  keys({keys::kEnter});
  type("Leo");
  keys({keys::kEnter});
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 8, 11, 'S');
  p.block(1, 7, {"┌──────────────┐", "│  Termin      │", "│  Geburtstag  │", "└──────────────┘"}, 'M');
  p.attrs(2, 10, "H").attr_run(3, 8, 13, 'S');
  p.block(6, 8,
          {
              // clang-format off
              "╔╣ Eintragen eines Geburtstags ╠══════════════════════════════╗",
              "║                                                             ║",
              "║                                                             ║",
              "║   Geburtstag (Tag und Monat):  29.02                        ║",
              "║                                                             ║",
              "║   Eintragung:                                               ║",
              "║   Leo                                                       ║",
              "║                                                             ║",
              "║                                                             ║",
              "║                                                             ║",
              "║                                                             ║",
              "║                                                             ║",
              "╚════════════════════════════════════════════ [Esc]=Abbruch ══╝",
              // clang-format on
          },
          'T');
  // The form's shadow has to be drawn before the confirmation box, which covers part of it: the
  // shadow lies on row 19 and the box spans rows 17 to 21.
  p.attr_run(9, 41, 5, 'F').attr_run(12, 12, 50, 'F').shadow(6, 8, 18, 70);
  p.block(17, 17,
          {
              // clang-format off
              "┌───────────────────────────────────────────┐",
              "│                                           │",
              "│       Ist diese Eingabe korrekt?   J      │",
              "│                                           │",
              "└───────────────────────────────────────────┘",
              // clang-format on
          },
          'M');
  p.attrs(19, 54, "H").shadow(17, 17, 21, 61);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
  // While the question is still open, nothing has been written.
  EXPECT_EQ(birthdays(), "\r\n");
}

TEST_F(Entry, AnUnreadableDataFileIsReportedAndNothingIsStored) {
  // The file has to go first, because a directory cannot take a name that is in use. A directory
  // under that name exists but cannot be read as a file, which provokes the read error.
  std::filesystem::remove(session.files.appointments);
  std::filesystem::create_directory(session.files.appointments);
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  keys({keys::kEnter});
  const platform::Screen& screen = screen_when_waiting();
  // Only the start of the message is compared, since the path after it lies in a scratch
  // directory.
  EXPECT_NE(screen.text().find("Fehler 206: Datei"), std::string::npos) << screen.text();
  EXPECT_EQ(terminal.bells(), 1);
  keys({keys::kEnter});
  Picture menu = screentest::main_screen_15_march_1995();
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen_when_waiting(), 11, {"░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░┌────┤ Aktueller Kalender ├─────┐"}));
}

// The cells of a screen row from a column on, as code page 437 characters.
std::string cells(const platform::Screen& screen, int row, int col, int count) {
  // Collects raw character codes, so the result is comparable with converted text byte for byte.
  // The range is not checked here: the caller must keep row and columns on the screen.
  std::string chars;
  for (int c = col; c < col + count; ++c) chars += static_cast<char>(screen.at(row, c).ch);
  return chars;
}

const platform::DateTime k15March1995{1995, 3, 15, 10, 30, 0, 0};
// A two-digit month and a year after 1999 show what the March date cannot: the year is cut to 26
// and the month needs no leading zero.
const platform::DateTime kChristmas2026{2026, 12, 25, 10, 30, 0, 0};

// One key script in a form: what a field shows afterwards and how often the bell rang.
struct ScriptCase {
  const char* name;
  platform::DateTime today;
  std::vector<keys::Key> open;  // from the welcome box into the form
  std::vector<keys::Key> keys;  // keys::kNone stands for the text that follows in `typed`
  // Used up in order, one for each text marker in `keys`. There must be at least as many texts as
  // markers, since the loop does not check the index.
  std::vector<std::string> typed;
  int row, col;  // the field's first cell on the screen
  // Its length also sets how many cells are compared. That length is counted in UTF-8 bytes, so
  // only plain ASCII gives one cell per byte.
  std::string shows;
  int bells;
};

const std::vector<keys::Key> kAppointment = {keys::kEnter, keys::from_char('e'), keys::from_char('t')};
const std::vector<keys::Key> kBirthday = {keys::kEnter, keys::from_char('e'), keys::from_char('g')};
const std::vector<keys::Key> kMonthDialog = {keys::kEnter, keys::alt('k')};
constexpr keys::Key kText = 0;  // in a script: the next text of `typed`

// The arrow cases rest on the cursor keeping its column. After 35 characters it stands at offset 2
// of the second row; Up takes it to offset 2 of the first, where U overwrites a letter and gives
// "aaUaa". Down from the second row goes past the last field and round to the date.
TEST_F(Entry, KeyScriptsOverTheFields) {
  const std::string full(66, 'x');
  // The bell counts are the characters that found no room: "1503950900" has ten for the date's six
  // digits, so four ring. F9 in a full text rings seven times, once for each character of
  // "3-15-95". A paste of 3000 into the date leaves 2994.
  const ScriptCase cases[] = {
      // A full field refuses further characters with the bell and keeps what it held.
      {"overfull date", k15March1995, kAppointment, {kText}, {"1503950900"}, 14, 15, "15.03.95", 4},
      {"overfull time", k15March1995, kAppointment, {keys::alt('u'), kText}, {"140059"}, 16, 15, "14:00", 2},
      {"overfull text",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText},
       {full + "yyyy"},
       19,
       15,
       std::string(33, 'x'),
       4},
      {"overfull birthday", k15March1995, kBirthday, {kText}, {"05119"}, 9, 41, "05.11", 1},
      {"overfull month", k15March1995, kMonthDialog, {kText}, {"03951"}, 9, 41, "03.95", 1},
      {"insert into a full date",
       k15March1995,
       kAppointment,
       {kText, keys::kHome, keys::kInsert, kText},
       {"150395", "2"},
       14,
       15,
       "15.03.95",
       1},
      // End goes behind the last character: Backspace then takes the last one.
      {"End, Backspace in a full date",
       k15March1995,
       kAppointment,
       {kText, keys::kHome, keys::kEnd, keys::kBackspace, kText},
       {"150395", "6"},
       14,
       15,
       "15.03.96",
       0},
      {"End, Backspace in a full text",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText, keys::kHome, keys::kEnd, keys::kBackspace, kText},
       {full, "z"},
       19,
       15,
       std::string(32, 'x') + "z",
       0},
      {"End in a half-full date",
       k15March1995,
       kAppointment,
       {kText, keys::kHome, keys::kEnd, kText},
       {"15", "03"},
       14,
       15,
       "15.03.  ",
       0},
      // Up and Down move between the rows of the text field, beyond them to the next field.
      {"Up to the first row",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText, keys::kUp, kText},
       {std::string(35, 'a'), "U"},
       18,
       15,
       "aaUaa",
       0},
      {"Down to the second row",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText, keys::kDown, kText},
       {"ab", "D"},
       19,
       15,
       "  D  ",
       0},
      {"Up from the first row",
       k15March1995,
       kAppointment,
       {keys::alt('e'), keys::kUp, kText},
       {"0930"},
       16,
       15,
       "09:30",
       0},
      {"Down from the second row",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText, keys::kDown, kText},
       {std::string(40, 'a'), "1503"},
       14,
       15,
       "15.03.  ",
       0},
      // F9 types today's date as each field takes it.
      {"F9 in the date", k15March1995, kAppointment, {keys::kF9}, {}, 14, 15, "15.03.95", 0},
      {"F9 in the date, 2026", kChristmas2026, kAppointment, {keys::kF9}, {}, 14, 15, "25.12.26", 0},
      {"F9 over a typed date", kChristmas2026, kAppointment, {kText, keys::kF9}, {"0104"}, 14, 15, "25.12.26", 0},
      {"F9 in the time", k15March1995, kAppointment, {keys::alt('u'), kText, keys::kF9}, {"14"}, 16, 15, "14:  ", 1},
      {"F9 in the text", k15March1995, kAppointment, {keys::alt('e'), keys::kF9}, {}, 18, 15, "3-15-95 ", 0},
      {"F9 in the text, 2026", kChristmas2026, kAppointment, {keys::alt('e'), keys::kF9}, {}, 18, 15, "12-25-26 ", 0},
      {"F9 in a full text",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText, keys::kF9},
       {full},
       19,
       15,
       std::string(33, 'x'),
       7},
      {"F9 in the birthday", k15March1995, kBirthday, {keys::kF9}, {}, 9, 41, "15.03", 0},
      {"F9 in the birthday, 2026", kChristmas2026, kBirthday, {keys::kF9}, {}, 9, 41, "25.12", 0},
      {"F9 in the birthday text", kChristmas2026, kBirthday, {keys::alt('e'), keys::kF9}, {}, 12, 12, "12-25-26 ", 0},
      {"F9 in the month", k15March1995, kMonthDialog, {keys::kF9}, {}, 9, 41, "03.95", 0},
      {"F9 in the month, 2026", kChristmas2026, kMonthDialog, {keys::kF9}, {}, 9, 41, "12.26", 0},
      // A paste far longer than any field: the field holds what fits, every other character rings.
      {"paste into the text",
       k15March1995,
       kAppointment,
       {keys::alt('e'), kText},
       {std::string(3000, 'p')},
       19,
       15,
       std::string(33, 'p'),
       3000 - 66},
      {"paste into the date", k15March1995, kAppointment, {kText}, {std::string(3000, '1')}, 14, 15, "11.11.11", 2994},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock survives start_over(), so it is set for each case; otherwise a March case after a
    // Christmas one would see 2026.
    clock.set(c.today);
    start_over();
    // push_key() is used because keys() accepts only a braced list, not a vector.
    for (const keys::Key key : c.open) terminal.push_key(key);
    std::size_t next_text = 0;
    for (const keys::Key key : c.keys) {
      if (key == kText) {
        type(c.typed[next_text++]);
      } else {
        terminal.push_key(key);
      }
    }
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_EQ(cells(screen, c.row, c.col, static_cast<int>(c.shows.size())), platform::utf8_to_cp437(c.shows));
    // The count is exact because start_over() gave this case a new terminal, so bells of earlier
    // cases are not included.
    EXPECT_EQ(terminal.bells(), c.bells);
    EXPECT_TRUE(screen.cursor().visible);
  }
}

// What the fields show is what is stored: the overfull date stays in 1995, F9's date is today's.
TEST_F(Entry, FullFieldsAndF9StoreWhatTheyShow) {
  struct Case {
    const char* name;
    platform::DateTime today;
    std::string date;  // typed, or "F9"
    std::string stored;
  };
  const Case cases[] = {
      {"overfull date", k15March1995, "1503950900", "9503151400"},
      {"F9", k15March1995, "F9", "9503151400"},
      {"F9, 2026", kChristmas2026, "F9", "2612251400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two cases store the same line, so a leftover from one could hide a failure of the
    // other.
    testsupport::write_file(session.files.appointments, "\r\n");
    clock.set(c.today);
    start_over();
    open_appointment_form();
    if (c.date == "F9") {
      keys({keys::kF9});
    } else {
      type(c.date);
    }
    // Goes to the time explicitly, so the script does not depend on where the cursor stands after
    // a full date or after F9.
    keys({keys::alt('u')});
    type("1400");
    keys({keys::alt('e')});
    type("Arzt");
    keys({keys::kF10});
    screen_when_waiting();
    EXPECT_EQ(appointments(), "\r\n" + c.stored + padded("Arzt", 66) + "\r\n");
  }
}

// F1 shows the help of the field the cursor is in, over the form, and the cursor comes back.
TEST_F(Entry, F1ShowsTheHelpOfEachField) {
  // The fixture creates only the two data files, so the real help file is copied to where the
  // session looks for it before the first run.
  std::filesystem::copy_file(std::string(KMX_SOURCE_DIR) + "/calendar/help/KALMERIX.HLP", session.files.help,
                             std::filesystem::copy_options::overwrite_existing);
  struct Case {
    std::vector<keys::Key> keys;
    const char* title;
  };
  const Case cases[] = {
      {{keys::kEnter, keys::from_char('e'), keys::from_char('t'), keys::kF1}, "┤ Termin: Datum ├"},
      {{keys::kEnter, keys::from_char('e'), keys::from_char('t'), keys::alt('u'), keys::kF1}, "┤ Termin: Uhrzeit ├"},
      {{keys::kEnter, keys::from_char('e'), keys::from_char('t'), keys::alt('e'), keys::kF1}, "┤ Termin: Eintragung ├"},
      {{keys::kEnter, keys::from_char('e'), keys::from_char('g'), keys::kF1}, "┤ Geburtstag: Tag und Monat ├"},
      {{keys::kEnter, keys::from_char('e'), keys::from_char('g'), keys::alt('e'), keys::kF1},
       "┤ Geburtstag: Eintragung ├"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    start_over();
    for (const keys::Key key : c.keys) terminal.push_key(key);
    const platform::Screen& help = screen_when_waiting();
    EXPECT_NE(help.row_text(2).find(c.title), std::string::npos) << help.text();
    EXPECT_FALSE(help.cursor().visible);
    // The help is checked in one run and the return from it in another: the same keys are queued
    // again, this time with Esc behind them, so the script runs out in the form instead of in the
    // help.
    start_over();
    for (const keys::Key key : c.keys) terminal.push_key(key);
    keys({keys::kEsc});
    const platform::Screen& form = screen_when_waiting();
    EXPECT_EQ(form.row_text(2).find(c.title), std::string::npos);
    EXPECT_TRUE(form.cursor().visible);
  }
}

// Each failure to store shows below the fields, broken at blanks, and the window waits for a key.
TEST_F(Entry, StoreFailuresFitTheEntryWindow) {
  struct Case {
    calendar::StoreStatus status;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {calendar::StoreStatus::temp_failed, "  Fehler 220: Die Hilfsdatei $TEMP.KMX kann",
       "  nicht geschrieben werden!"},
      {calendar::StoreStatus::replace_failed, "  Fehler 221: Die Datei KALMERIX.TER kann nicht",
       "  geschrieben werden!"},
      {calendar::StoreStatus::locked, "  Fehler 222: Die Datei KALMERIX.TER wird von",
       "  einem anderen Programm benutzt!"},
      {calendar::StoreStatus::temp_locked, "  Fehler 222: Die Hilfsdatei $TEMP.KMX wird von",
       "  einem anderen Programm benutzt!"},
  };
  const calendar::ColorSet colors = calendar::default_colors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    start_over();
    kit::Desk desk(terminal, clock, speaker);
    kit::inner(desk).screen.fill(platform::Rect{}, 0xB0, 0x07);
    type("150395");
    keys({keys::kEnter});
    type("1400");
    keys({keys::kEnter});
    type("Zahnarzt");
    keys({keys::kEnter, keys::kEnter});
    try {
      calendar::appointment_entry(desk, colors, session.files.appointments,
                                  [&](const std::filesystem::path&, const std::string&) { return c.status; });
    } catch (const platform::ScriptExhausted&) {}
    Picture p;
    p.block(
        11, 0,
        {
            // clang-format off
                "╔╣ Eintragen eines Termins ╠═════════════════════╗",
                "║                                                ║",
                "║                                                ║",
                "║  Datum:      15.03.95                          ║",
                "║                                                ║",
                "║  Uhrzeit:    14:00                             ║",
                "║                                                ║",
                "║  Eintragung: Zahnarzt                          ║",
                "║                                                ║",
                "║                                  │Zeilenende   ║",
                "║                                                ║",
                "║                                                ║",
                "╚═══════════════════════════════[ESC]=Abbruch════╝",
            // clang-format on
        },
        'T');
    p.text(21, 1, c.first).text(22, 1, c.second);
    p.attr_run(14, 15, 8, 'F').attr_run(16, 15, 5, 'F').attr_run(18, 15, 33, 'F').attr_run(19, 15, 33, 'F');
    p.attr_run(20, 35, 11, 'G');
    EXPECT_TRUE(ScreenIs(terminal.shown(), p));
    EXPECT_EQ(terminal.bells(), 1);
  }
}

TEST(EntryChecks, DateAndTime) {
  // The arguments are the two day digits and then the two month digits. No year is passed, so the
  // 29th of February is accepted for any year and the 30th is refused.
  EXPECT_TRUE(calendar::date_check('2', '9', '0', '2'));
  EXPECT_TRUE(calendar::date_check('3', '1', '1', '2'));
  EXPECT_FALSE(calendar::date_check('3', '1', '0', '4'));
  EXPECT_FALSE(calendar::date_check('3', '0', '0', '2'));
  // A blank is what an unfilled cell of a field holds. It does not count as zero, so " 5" is no
  // day, just as an hour without minutes is no time below.
  EXPECT_FALSE(calendar::date_check(' ', '5', '0', '3'));
  EXPECT_TRUE(calendar::time_check('2', '3', '5', '9'));
  EXPECT_FALSE(calendar::time_check('2', '4', '0', '0'));
  EXPECT_FALSE(calendar::time_check('1', '2', ' ', ' '));
}

TEST(EntryChecks, StoreFailuresHaveMessages) {
  // Success yields no message, so the result may be dereferenced only for a failure, as the next
  // checks do.
  EXPECT_FALSE(calendar::entry_failure_message(calendar::StoreStatus::ok, "A.TER"));
  EXPECT_EQ(*calendar::entry_failure_message(calendar::StoreStatus::unreadable, "/d/A.TER"),
            "Fehler 206: Datei /d/A.TER kann nicht gelesen werden!");
  // Error 222 names the file without its directory, whereas error 206 above keeps the full path.
  EXPECT_EQ(*calendar::entry_failure_message(calendar::StoreStatus::locked, "/d/A.TER"),
            "Fehler 222: Die Datei A.TER wird von einem anderen Programm benutzt!");
}

}  // namespace
