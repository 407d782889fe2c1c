// Deleting, run in the headless full-screen calendar on scratch files under a stopped clock: the
// windows, forms and questions cell by cell, then one table of cases over the three deletions
// with the data files compared byte for byte afterwards, the failures among them.

#include "calendar/screens/delete.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

#include "calendar/data/store.hpp"
#include "platform/files/file_replace.hpp"
#include "platform/files/unique_fd.hpp"
#include "tests/calendar/calendar_files.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using calendar_test::appointment;
using calendar_test::birthday;
using calendar_test::dos_lines;
using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;
namespace fs = std::filesystem;
using Keys = std::vector<keys::Key>;

// The headless terminal with a step that runs once, the first time a screen showing a text
// (UTF-8) is presented: the program is then waiting, as at a question.
class HookedTerminal final : public platform::Terminal {
 public:
  // Keeps a reference to the inner terminal, which must outlive this one. An empty step is allowed
  // and makes it a plain pass-through.
  HookedTerminal(platform::HeadlessTerminal& inner, std::string text, std::function<void()> step)
      : inner_(inner), text_(std::move(text)), step_(std::move(step)) {}
  void present(const platform::Screen& screen) override {
    // The inner terminal gets the screen first, so it already holds the question when the step
    // runs.
    inner_.present(screen);
    // The exchange empties step_ before the call, so the step cannot run again when the same
    // question is drawn a second time.
    if (step_ && screen.text().find(text_) != std::string::npos) std::exchange(step_, nullptr)();
  }
  platform::InputEvent poll(int timeout_ms) override { return inner_.poll(timeout_ms); }
  bool has_mouse() const override { return inner_.has_mouse(); }
  void set_pointer_visible(bool visible) override { inner_.set_pointer_visible(visible); }
  void bell() override { inner_.bell(); }

 private:
  platform::HeadlessTerminal& inner_;
  std::string text_;
  std::function<void()> step_;
};

// Tells whether a file was replaced, which its bytes cannot: a new file moved over the old name
// has another inode number even when the content is the same.
ino_t inode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Repeats a whole UTF-8 piece n times. The box characters take several bytes, so std::string(n,
// char) could not build these lines.
std::string line_of(std::string_view piece, int n) {
  return calendar_test::repeated(piece, static_cast<std::size_t>(n));
}

// The main screen with the " Löschen " pull-down open and its item on row `selected` chosen.
Picture over_delete_menu(int selected) {
  // Puts cells 1 to 7 of the menu bar back to the plain menu colors with their hot letter, and
  // marks the nine cells of " Löschen " from column 26 instead.
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 26, 9, 'S');
  p.block(
      1, 25,
      {"┌────────────────┐", "│  Alte Termine  │", "│  Einen Termin  │", "│  Geburtstag    │", "└────────────────┘"},
      'M');
  // The box starts at column 25, so after the border and two blanks the first letters stand in
  // column 28.
  for (int row = 2; row <= 4; ++row) p.attrs(row, 28, "H");
  // Comes after the hot letters, because the selection bar covers the one in its row. Row 1 is the
  // border, so item 0 is on row 2. The bar is 15 cells wide and leaves the last of the 16 inside
  // cells in the menu color.
  p.attr_run(2 + selected, 26, 15, 'S');
  return p;
}

// The main window of a deletion with its title and the inside rows given, shadow included.
Picture main_window(int selected, std::string_view title, const std::vector<std::string>& inside) {
  // The window covers rows 6 to 17 and columns 15 to 64. Entry r of `inside` lands on screen row 7
  // + r, starting at column 16; rows not given stay blank, and entries past the tenth are not
  // drawn.
  Picture p = over_delete_menu(selected);
  std::vector<std::string> rows = {"┌" + line_of("─", 48) + "┐"};
  for (int r = 0; r < 10; ++r) {
    const std::string text = r < static_cast<int>(inside.size()) ? inside[static_cast<std::size_t>(r)] : "";
    rows.push_back("│" + calendar_test::padded(text, 48) + "│");
  }
  rows.push_back("└" + line_of("─", 48) + "┘");
  p.block(6, 15, rows, 'T');
  // Counted in code page 437, where a character is one byte and one cell; the UTF-8 length would
  // count ö and the line characters more than once and push the title to the left.
  const std::size_t title_cells = platform::utf8_to_cp437(title).size();
  // Written after the block, whose top border it overwrites. An odd remainder goes to the right: a
  // title of 25 cells starts at 15 + 25 / 2 = 27.
  p.text(6, 15 + static_cast<int>((50 - title_cells) / 2), title);
  p.shadow(6, 15, 17, 64);
  return p;
}

// Centred in the 48 columns of the main window's inside, as the window's print centres.
std::string centred(std::string_view text) {
  // The text must fit into 48 cells, as the subtraction is unsigned. "2" gets 47 / 2 = 23 blanks
  // in front, and the 35 cells of the message about old appointments get 6.
  const std::size_t cells = platform::utf8_to_cp437(text).size();
  return std::string((48 - cells) / 2, ' ') + std::string(text);
}

class Deleting : public screentest::FullScreenTest {
 protected:
  void appointments_file(const std::string& bytes) { testsupport::write_file(session.files.appointments, bytes); }
  void birthdays_file(const std::string& bytes) { testsupport::write_file(session.files.birthdays, bytes); }
  // From the welcome box into " Löschen " and the item with the hot letter.
  void choose(char hot_letter) {
    // Enter closes the welcome box, c opens the menu and the last key picks the item: a for old
    // appointments, e for one appointment, g for a birthday.
    keys({keys::kEnter, keys::from_char('c'), keys::from_char(static_cast<std::uint8_t>(hot_letter))});
  }
  // The hour is 10:30, so entries earlier on the same day, such as one at 00:00, show that the
  // rule for old lines goes by the day and not by the time.
  void on(int year, int month, int day) { clock.set({year, month, day, 10, 30, 0, 0}); }

  // Runs the program with the step run when the text first shows.
  void run_hooked(std::string_view text, std::function<void()> step) {
    HookedTerminal hooked(terminal, std::string(text), std::move(step));
    kit::Desk desk(hooked, clock, speaker);
    try {
      calendar::run_full_screen(session, desk, runner);
    } catch (const calendar::ProgramExit&) {
    } catch (const platform::ScriptExhausted&) {}
  }

  // The inside of the main window as one text (code page 437), rows joined.
  std::string window_text() const {
    // Rows 7 to 16 and columns 16 to 63 are the inside that main_window draws. With no separator
    // between rows, a message with a long path that runs on from the last column of a row into the
    // next is still found as one string.
    std::string text;
    for (int r = 7; r <= 16; ++r)
      for (int c = 16; c <= 63; ++c) text += static_cast<char>(terminal.shown().at(r, c).ch);
    return text;
  }
};

const std::string kHeute = appointment("9503151000", "Heute");

TEST_F(Deleting, OldAppointmentsGoWithoutAQuestionAndTheirNumberIsShown) {
  // The file begins with an empty line, which goes together with yesterday's appointment; that
  // makes the 2 on the screen. The entry at 00:00 today stays.
  appointments_file("\r\n" + dos_lines({appointment("9503140900", "Gestern"), appointment("9503150000", "Mitternacht"),
                                        appointment("9503152359", "Spät")}));
  choose('a');
  const Picture p = main_window(0, "┤ Löschen alter Termine ├",
                                {"", "", "", centred("Alle alten Termine wurden gelöscht."), centred("2")});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, p));
  EXPECT_FALSE(screen.cursor().visible);
  EXPECT_EQ(appointments(), dos_lines({appointment("9503150000", "Mitternacht"), appointment("9503152359", "Spät")}));
}

TEST_F(Deleting, TheDateFormAndTheQuestionForAnAppointment) {
  appointments_file(dos_lines({kHeute}));
  choose('e');
  Picture form = main_window(1, "┤ Datum löschen ├", {"", "", "   Datum    .  ."});
  // Inside row 2 is screen row 9, and the ten cells of label and blanks before the field put its
  // start at column 16 + 10 = 26. The field is eight cells, dots included.
  form.attr_run(9, 26, 8, 'F');
  const platform::Screen& at_form = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(at_form, form));
  EXPECT_EQ(at_form.cursor().row, 9);
  EXPECT_EQ(at_form.cursor().col, 26);
  EXPECT_TRUE(at_form.cursor().visible);

  // The first run ended at the empty form when its keys ran out, so the question needs a new run
  // from the welcome box.
  start_over();
  choose('e');
  // The digits are typed without the dots, which the form supplies: 150395 shows as 15.03.95.
  type("150395\r");
  Picture question = main_window(1, "┤ Datum löschen ├", {"", "", "   Datum  15.03.95"});
  question.attr_run(9, 26, 8, 'F');
  // The question box is wider than the main window and is drawn over it, so the block must follow
  // the picture of the form. It covers rows 10 to 16 and columns 1 to 77.
  question.block(10, 1,
                 {
                     "╔" + line_of("═", 75) + "╗",
                     "║" + std::string(75, ' ') + "║",
                     "║   Eintrag: " + calendar_test::padded("Heute", 63) + "║",
                     "║" + std::string(75, ' ') + "║",
                     "║" + calendar_test::padded("   Soll gelöscht werden? (J/n) J", 75) + "║",
                     "║" + std::string(75, ' ') + "║",
                     "╚" + line_of("═", 75) + "╝",
                 },
                 'M');
  // The answer J is already filled in at column 33, and the cursor stands on it; Enter alone
  // therefore means yes.
  question.attrs(14, 33, "H").shadow(10, 1, 16, 77);
  const platform::Screen& asked = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(asked, question));
  EXPECT_EQ(asked.cursor().row, 14);
  EXPECT_EQ(asked.cursor().col, 33);
  EXPECT_TRUE(asked.cursor().visible);
}

// The birthday form with 05.11 typed and the question about the line whose text part the
// "Eintrag:" row shows.
Picture birthday_question(const std::string& entry_row) {
  Picture p = main_window(2, "┤ Geburtstag löschen ├", {"", "", "       Zu löschendes Geburtsdatum:  05.11."});
  p.attr_run(9, 52, 6, 'F');
  p.block(12, 3,
          {
              "╔" + line_of("═", 72) + "╗",
              "║ Eintrag: " + entry_row + "║",
              "║" + std::string(72, ' ') + "║",
              "║        Soll gelöscht werden? (J/n) J" + std::string(35, ' ') + "║",
              "╚" + line_of("═", 72) + "╝",
          },
          'M');
  p.attrs(15, 40, "H").shadow(12, 3, 16, 76);
  return p;
}

TEST_F(Deleting, TheBirthdayFormAndItsQuestion) {
  birthdays_file(dos_lines({birthday("1105", "Anna")}));
  choose('g');
  type("0511\r");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), birthday_question(calendar_test::padded("Anna", 62))));
}

// An over-long hand-edited birthday line is cut at the question's row, so that "Eintrag:" stays
// on its row above the question.
TEST_F(Deleting, TheBirthdayQuestionCutsAnOverlongLineAtItsRow) {
  const std::string shown = "Anna" + std::string(58, '-');
  birthdays_file(dos_lines({"1105" + shown + "|danach abgeschnitten, 100 Zeichen"}));
  choose('g');
  type("0511\r");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), birthday_question(shown)));
}

// The message names the data file by its path, broken after a '/' where the path is longer
// than what is left of the row.
TEST_F(Deleting, AnUnreadableFileWithALongPathBreaksAtBlanksAndSlashes) {
  session.files.appointments = "/home/benutzerin/programme/terminkalender/v3.60/KALMERIX.TER";
  ASSERT_FALSE(fs::exists(session.files.appointments));
  choose('a');
  const Picture p = main_window(0, "┤ Löschen alter Termine ├",
                                {"", "  Fehler 212: Datei /home/benutzerin/programme/",
                                 "  terminkalender/v3.60/KALMERIX.TER kann nicht", "  gelesen werden!"});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
  EXPECT_EQ(terminal.bells(), 1);
}

// Lines were asked about but none went: every answer was N, or the line answered J changed in
// the file while its question waited and was kept. The result stands three lines below the form.
struct NothingWent {
  const char* name;
  char item;
  std::string script;
  bool changed_meanwhile;
  std::string result;
};

const std::string kFirst = appointment("9503150800", "Erster");
const std::string kFirstChanged = appointment("9503150800", "Erster, verlegt");
const std::string kSecond = appointment("9503150900", "Zweiter");
const std::string kAnna = birthday("1105", "Anna");
const std::string kAnnaChanged = birthday("1105", "Anna Maria");
const std::string kBert = birthday("1105", "Bert");

const NothingWent kNothingWent[] = {
    {"date: every answer N", 'e', "150395\rnn", false, "Es wurde nichts gelöscht."},
    {"date: the line answered J changed meanwhile", 'e', "150395\rjn", true, "Es wurde nichts gelöscht."},
    {"birthday: every answer N", 'g', "0511\rnn", false, "Es wurde nicht(s) gelöscht."},
    {"birthday: the line answered J changed meanwhile", 'g', "0511\rjn", true, "Es wurde nicht(s) gelöscht."},
};

TEST_F(Deleting, WhenNoLineWentTheWindowSaysThatNothingWasDeleted) {
  for (const NothingWent& c : kNothingWent) {
    SCOPED_TRACE(c.name);
    start_over();
    const bool dated = c.item == 'e';
    appointments_file(dos_lines({kFirst, kSecond}));
    birthdays_file(dos_lines({kAnna, kBert}));
    const std::string changed = dated ? dos_lines({kFirstChanged, kSecond}) : dos_lines({kAnnaChanged, kBert});
    const fs::path data_file = dated ? session.files.appointments : session.files.birthdays;
    // Another calendar's change replaces the file, as every rewrite does.
    const auto change = [&] {
      testsupport::write_file(dir / "changed", changed);
      fs::rename(dir / "changed", data_file);
    };
    choose(c.item);
    type(c.script);
    run_hooked("(J/n)", c.changed_meanwhile ? std::function<void()>(change) : nullptr);
    EXPECT_TRUE(terminal.script_done());
    Picture p = dated ? main_window(1, "┤ Datum löschen ├", {"", "", "   Datum  15.03.95", "", "", centred(c.result)})
                      : main_window(2, "┤ Geburtstag löschen ├",
                                    {"", "", "       Zu löschendes Geburtsdatum:  05.11.", "", "", centred(c.result)});
    if (dated) {
      p.attr_run(9, 26, 8, 'F');
    } else {
      p.attr_run(9, 52, 6, 'F');
    }
    EXPECT_TRUE(ScreenIs(terminal.shown(), p));
    const std::string unchanged = dated ? dos_lines({kFirst, kSecond}) : dos_lines({kAnna, kBert});
    EXPECT_EQ(testsupport::read_file(data_file), c.changed_meanwhile ? changed : unchanged);
  }
}

// What goes wrong in a case, and when.
enum class Fault {
  none,
  // A directory in the file's place makes reading fail even for a user whom permission bits do not
  // stop, such as root.
  data_file_is_a_directory,
  // The name is taken before the program starts, so a deletion by date or birthday fails before it
  // shows its form.
  temp_file_is_a_directory,
  replacement_blocked,       // a directory where the new content is put beside the data file
  temp_blocked_at_question,  // $TEMP.KMX becomes a directory while a question waits
  line_added_at_question,    // another calendar stores an appointment of that date meanwhile
};

// Each case starts the program afresh on its files and types its script after choosing the
// item; then the data files are compared byte for byte, the texts looked for in the main window
// ({TER} and {GEB} stand for the files' paths), and whether the file was rewritten at all.
struct Case {
  const char* name;
  int year;  // today is 15 March of it
  // The hot letter given to choose. 'g' also makes the birthday file the one that faults and the
  // inode check apply to; otherwise it is the appointment file.
  char item;
  // The bytes of both files before the run. The file that the item does not touch is given too,
  // since it must come out unchanged.
  std::string ter, geb;
  std::string script;  // typed: "\r" is Enter, "\x1B" Esc, j and n the answers
  // Looked for in the main window. If the first text contains "Fehler", the case counts as a
  // failure and one bell is expected.
  std::vector<std::string> shown;
  // Compared where the path is a regular file; a case that puts a directory there leaves its entry
  // empty.
  std::string ter_after, geb_after;
  // True when the file was replaced, even by the same bytes: the case without old lines and the
  // birthdays with every answer N both expect a new file with the old content.
  bool rewritten;
  Fault fault = Fault::none;
  // Must appear nowhere on the whole screen, not just in the main window: a form that should not
  // have opened, or a success message after a failure.
  std::vector<std::string> absent = {};
};

const std::string kEmpty = "\r\n";
const std::string A = appointment("9503150800", "Erster");
const std::string B = appointment("9503150900", "Zweiter");
const std::string C = appointment("9503151000", "Dritter");
const std::string D = appointment("9503160800", "Morgen");
const std::string kAdded = appointment("9503150830", "Neu dazu");
// 100 characters: the first piece of 78 holds the key, the second begins like a record of its
// own, one that the rule for old lines and the date's key would judge otherwise.
const std::string kLongOld = "9503140900" + std::string(68, 'x') + "9601011200" + std::string(12, 'y');
const std::string kLongToday = "9503151100" + std::string(68, 'x') + "   Fortsetzung" + std::string(8, 'z');
const std::string kLongOfDate = "9503151100" + std::string(68, 'x') + "9503151000" + std::string(12, 'y');
const std::string kThree = dos_lines({A, B, C, D});
const std::string kBirthdays = dos_lines({birthday("0511", "Mai"), birthday("1104", "Vorher"), birthday("1105", "Anna"),
                                          birthday("1105", "Bert"), birthday("1106", "Nachher")});
const std::string kOld = "Alle alten Termine wurden gelöscht.";
const std::string kDeleted = "Termin(e) wurde(n) gelöscht.";
// The store's own failure, worded as the entry window shows it: on two lines broken at a blank.
// Padded to whole inside rows, so each is found only where a row holds it alone.
const std::string k221 = calendar_test::padded("  Fehler 221: Die Datei KALMERIX.TER kann nicht", 48);
const std::string kWrittenRow = calendar_test::padded("  geschrieben werden!", 48);
// The deletion's own failures with $TEMP.KMX break the same way, before "geschrieben".
std::string temp_failure_row(int number) {
  return calendar_test::padded("  Fehler " + std::to_string(number) + ": Hilfsdatei $TEMP.KMX kann nicht", 48);
}

const Case kCases[] = {
    {"old: before today and the empty first line go, today at any hour and 2001 stay",
     1995,
     'a',
     kEmpty + dos_lines({appointment("0105050900", "2001"), appointment("9503140900", "Gestern"),
                         appointment("9503150000", "Mitternacht"), appointment("9503152359", "Spät")}),
     kEmpty,
     "",
     {kOld, "2"},
     dos_lines({appointment("0105050900", "2001"), appointment("9503150000", "Mitternacht"),
                appointment("9503152359", "Spät")}),
     kEmpty,
     true},
    {"old: in 2026 the lines of 1995 and 2001 go",
     2026,
     'a',
     dos_lines({appointment("0105050900", "2001"), appointment("2603150800", "Heute"),
                appointment("2701010000", "2027"), appointment("9503140900", "1995")}),
     kEmpty,
     "",
     {kOld, "2"},
     dos_lines({appointment("2603150800", "Heute"), appointment("2701010000", "2027")}),
     kEmpty,
     true},
    {"old: hand-edited lines compare as text: below \"0\" goes, letters stay",
     1995,
     'a',
     dos_lines({"  Notiz", "950", "Notiz", "95031x"}),
     kEmpty,
     "",
     {kOld, "2"},
     dos_lines({"Notiz", "95031x"}),
     kEmpty,
     true},
    {"old: none is old: the lines stay as they were",
     1995,
     'a',
     dos_lines({C, D}),
     kEmpty,
     "",
     {"Es gibt keine zu löschenden Termine."},
     dos_lines({C, D}),
     kEmpty,
     true,
     Fault::none,
     {kOld}},
    {"old: a line of 100 characters goes or stays whole",
     1995,
     'a',
     dos_lines({kLongOld, kLongToday, D}),
     kEmpty,
     "",
     {kOld, "1"},
     dos_lines({kLongToday, D}),
     kEmpty,
     true},

    {"date: J, N, J of three removes the first and third",
     1995,
     'e',
     kThree,
     kEmpty,
     "150395\rjnj",
     {kDeleted},
     dos_lines({B, D}),
     kEmpty,
     true},
    {"date: Enter is yes and Esc no",
     1995,
     'e',
     kThree,
     kEmpty,
     "150395\r\r\x1B\x1B",
     {kDeleted},
     dos_lines({B, C, D}),
     kEmpty,
     true},
    {"date: every answer N leaves the file unrewritten",
     1995,
     'e',
     kThree,
     kEmpty,
     "150395\rnnn",
     {"Es wurde nichts gelöscht."},
     kThree,
     kEmpty,
     false},
    {"date: no line of the date",
     1995,
     'e',
     kThree,
     kEmpty,
     "170395\r",
     {"Es gibt keine entsprechenden Termine."},
     kThree,
     kEmpty,
     false},
    {"date: blank positions match no line",
     1995,
     'e',
     kThree,
     kEmpty,
     "1503\r",
     {"Es gibt keine entsprechenden Termine."},
     kThree,
     kEmpty,
     false},
    {"date: Esc in the form",
     1995,
     'e',
     kThree,
     kEmpty,
     "15\x1B",
     {},
     kThree,
     kEmpty,
     false,
     Fault::none,
     {"Datum löschen"}},
    {"date: a line of 100 characters is asked once and goes whole",
     1995,
     'e',
     dos_lines({kLongOfDate, D}),
     kEmpty,
     "150395\rj",
     {kDeleted},
     dos_lines({D}),
     kEmpty,
     true},
    {"date: a line added while a question waits stays",
     1995,
     'e',
     kThree,
     kEmpty,
     "150395\rnjn",
     {kDeleted},
     dos_lines({A, kAdded, C, D}),
     kEmpty,
     true,
     Fault::line_added_at_question},

    {"birthday: 05.11 asks the 1105 lines only",
     1995,
     'g',
     kThree,
     kBirthdays,
     "0511\rnj",
     {kDeleted},
     kThree,
     dos_lines(
         {birthday("0511", "Mai"), birthday("1104", "Vorher"), birthday("1105", "Anna"), birthday("1106", "Nachher")}),
     true},
    {"birthday: all N still rewrites, the lines unchanged",
     1995,
     'g',
     kThree,
     kBirthdays,
     "0511\rnn",
     {"Es wurde nicht(s) gelöscht."},
     kThree,
     kBirthdays,
     true},
    {"birthday: Esc in the form",
     1995,
     'g',
     kThree,
     kBirthdays,
     "\x1B",
     {},
     kThree,
     kBirthdays,
     false,
     Fault::none,
     {"Geburtstag löschen"}},

    {"old: unreadable file",
     1995,
     'a',
     "",
     kEmpty,
     "",
     {"Fehler 212: Datei {TER} kann nicht gelesen werden!"},
     "",
     kEmpty,
     false,
     Fault::data_file_is_a_directory},
    {"date: unreadable file, no form",
     1995,
     'e',
     "",
     kEmpty,
     "",
     {"Fehler 213: Datei {TER} kann nicht gelesen werden!"},
     "",
     kEmpty,
     false,
     Fault::data_file_is_a_directory,
     {"Datum    ."}},
    {"birthday: unreadable file, no form",
     1995,
     'g',
     kThree,
     "",
     "",
     {"Fehler 214: Datei {GEB} kann nicht gelesen werden!"},
     kThree,
     "",
     false,
     Fault::data_file_is_a_directory,
     {"Geburtsdatum"}},
    {"old: no temporary file",
     1995,
     'a',
     kThree,
     kEmpty,
     "",
     {temp_failure_row(216), kWrittenRow},
     kThree,
     kEmpty,
     false,
     Fault::temp_file_is_a_directory,
     {kOld}},
    {"date: no temporary file, before the form",
     1995,
     'e',
     kThree,
     kEmpty,
     "",
     {temp_failure_row(218), kWrittenRow},
     kThree,
     kEmpty,
     false,
     Fault::temp_file_is_a_directory,
     {"Datum    ."}},
    {"birthday: no temporary file, before the form",
     1995,
     'g',
     kThree,
     kBirthdays,
     "",
     {temp_failure_row(219), kWrittenRow},
     kThree,
     kBirthdays,
     false,
     Fault::temp_file_is_a_directory,
     {"Geburtsdatum"}},
    {"date: the temporary file fails after the answers",
     1995,
     'e',
     kThree,
     kEmpty,
     "150395\rjnn",
     {temp_failure_row(218), kWrittenRow},
     kThree,
     kEmpty,
     false,
     Fault::temp_blocked_at_question,
     {kDeleted}},
    {"birthday: the temporary file fails after the answers",
     1995,
     'g',
     kThree,
     kBirthdays,
     "0511\rjn",
     {temp_failure_row(219), kWrittenRow},
     kThree,
     kBirthdays,
     false,
     Fault::temp_blocked_at_question,
     {kDeleted}},
    {"old: the new content cannot replace the file",
     1995,
     'a',
     dos_lines({appointment("9503140900", "Gestern"), C}),
     kEmpty,
     "",
     {k221, kWrittenRow},
     dos_lines({appointment("9503140900", "Gestern"), C}),
     kEmpty,
     false,
     Fault::replacement_blocked,
     {kOld}},
    {"date: the new content cannot replace the file",
     1995,
     'e',
     kThree,
     kEmpty,
     "150395\rjnn",
     {k221, kWrittenRow},
     kThree,
     kEmpty,
     false,
     Fault::replacement_blocked,
     {kDeleted}},
};

// The text without its blanks: where a message naming a path breaks (at a blank or after a '/')
// depends on the length of the scratch directory's path; its characters in order do not.
std::string without_blanks(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += c;
  return out;
}

// Fills in the paths at run time, as the table is built before a session exists. One occurrence of
// each mark is replaced; a text without marks comes back unchanged.
std::string with_paths(std::string text, const calendar::ProgramFiles& files) {
  for (const auto& [mark, path] : {std::pair{std::string("{TER}"), files.appointments}, {"{GEB}", files.birthdays}}) {
    const auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), path.string());
  }
  return text;
}

class DeletingCases : public Deleting {
 protected:
  // Clears what the case before left, then writes both files and puts the fault in place. The
  // clearing must come first and must use remove_all, because an earlier fault can have left a
  // directory under any of these names, and no file could be written there.
  void prepare(const Case& c) {
    const auto& files = session.files;
    for (const auto& path : {files.appointments, files.birthdays, fs::path(calendar::kTempFileName),
                             platform::side_file_of(files.appointments)})
      fs::remove_all(path);
    appointments_file(c.ter);
    birthdays_file(c.geb);
    const fs::path faulty = c.item == 'g' ? files.birthdays : files.appointments;
    if (c.fault == Fault::data_file_is_a_directory) {
      // The file has just been written, and a directory cannot be created over it.
      fs::remove(faulty);
      fs::create_directory(faulty);
    }
    // The temporary name is used as it stands, not joined to the data files' directory, so it
    // refers to the working directory.
    if (c.fault == Fault::temp_file_is_a_directory) fs::create_directory(calendar::kTempFileName);
    // The new content is prepared under this name beside the data file. With the name taken, the
    // deletion fails after the answers, and the old file must still be whole.
    if (c.fault == Fault::replacement_blocked) fs::create_directory(platform::side_file_of(faulty));
  }

  // Gives the action for run_hooked. It runs while the program waits at its first question, after
  // the lines were read and before anything is written.
  std::function<void()> step_at_question(const Case& c) {
    switch (c.fault) {
      case Fault::temp_blocked_at_question:
        return [] {
          // Removing a name that does not exist is no error, so this works whether or not the
          // program has already made the file.
          fs::remove(calendar::kTempFileName);
          fs::create_directory(calendar::kTempFileName);
        };
      case Fault::line_added_at_question:
        return [this] {
          // The store waits for a lock; none is held while a question waits.
          ASSERT_EQ(calendar::sorted_insert(session.files.appointments, kAdded), calendar::StoreStatus::ok);
        };
      // Becomes an empty function, which HookedTerminal tests for and does not call.
      default: return nullptr;
    }
  }
};

TEST_F(DeletingCases, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    start_over();
    prepare(c);
    on(c.year, 3, 15);
    const fs::path data_file = c.item == 'g' ? session.files.birthdays : session.files.appointments;
    // Held open, the file keeps its inode number from being given to the one that replaces it.
    const platform::UniqueFd held(::open(data_file.c_str(), O_RDONLY));
    const ino_t before = inode_of(data_file);
    choose(c.item);
    type(c.script);
    run_hooked("(J/n)", step_at_question(c));
    EXPECT_TRUE(terminal.script_done()) << "the program asked or waited differently";
    const std::string inside = window_text();
    for (const auto& text : c.shown) {
      const std::string wanted = platform::utf8_to_cp437(with_paths(text, session.files));
      const bool names_a_path = wanted != platform::utf8_to_cp437(text);
      const bool found = names_a_path ? without_blanks(inside).find(without_blanks(wanted)) != std::string::npos
                                      : inside.find(wanted) != std::string::npos;
      EXPECT_TRUE(found) << text << "\n" << terminal.shown().text();
    }
    for (const auto& text : c.absent)
      EXPECT_EQ(terminal.shown().text().find(with_paths(text, session.files)), std::string::npos) << text;
    const bool failure = !c.shown.empty() && c.shown[0].find("Fehler") != std::string::npos;
    EXPECT_EQ(terminal.bells(), failure ? 1 : 0);
    if (fs::is_regular_file(session.files.appointments)) {
      EXPECT_EQ(appointments(), c.ter_after);
    }
    if (fs::is_regular_file(session.files.birthdays)) {
      EXPECT_EQ(birthdays(), c.geb_after);
    }
    const ino_t after = inode_of(data_file);
    EXPECT_EQ(after != before, c.rewritten);
  }
}

TEST(DeleteMessages, HeldLocksAndAFailedReplacementAreWordedAsInTheEntry) {
  const calendar::DeleteErrors errors{213, 218};
  using calendar::StoreStatus;
  EXPECT_FALSE(calendar::delete_failure_message(StoreStatus::ok, errors, "A.TER"));
  EXPECT_EQ(*calendar::delete_failure_message(StoreStatus::locked, errors, "/d/A.TER"),
            "Fehler 222: Die Datei A.TER wird von einem anderen Programm benutzt!");
  EXPECT_EQ(*calendar::delete_failure_message(StoreStatus::temp_locked, errors, "/d/A.TER"),
            "Fehler 222: Die Hilfsdatei $TEMP.KMX wird von einem anderen Programm benutzt!");
  EXPECT_EQ(*calendar::delete_failure_message(StoreStatus::replace_failed, errors, "/d/A.TER"),
            "Fehler 221: Die Datei A.TER kann nicht geschrieben werden!");
  EXPECT_EQ(*calendar::delete_failure_message(StoreStatus::unreadable, errors, "/d/A.TER"),
            "  Fehler 213: Datei /d/A.TER kann nicht gelesen werden!");
}

}  // namespace
