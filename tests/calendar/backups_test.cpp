// Backup copies and new data files, in the headless full-screen calendar: the message windows,
// the confirmation on the status line, the question before a file is emptied, what the files
// hold afterwards, and the pointer and hot keys once the dialog is over.

#include "calendar/files/backups.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "calendar/data/store.hpp"
#include "kit/desk_state.hpp"
#include "kit/kit.hpp"
#include "tests/calendar/calendar_files.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using calendar_test::appointment;
using calendar_test::birthday;
using calendar_test::dos_lines;
namespace fs = std::filesystem;
namespace keys = platform::keys;
using Rows = std::vector<std::string>;

// Reads the columns first to last, both included, as UTF-8. The cells hold code page 437, so the
// bytes are collected first and converted together.
std::string text_of(const platform::Screen& screen, int row, int first, int last) {
  std::string cp437;
  for (int c = first; c <= last; ++c) cp437 += static_cast<char>(screen.at(row, c).ch);
  return platform::cp437_glyphs_to_utf8(cp437);
}

// Rows of a window's inside, trailing blanks cut.
Rows inside(const platform::Screen& screen, const platform::Rect& frame) {
  Rows rows;
  for (int r = frame.top + 1; r < frame.bottom; ++r) {
    std::string row = text_of(screen, r, frame.left + 1, frame.right - 1);
    // In a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
    // is erased and an empty string remains.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

// A text centred in a window of the width as the kit centres it, trailing blanks cut.
std::string centred(std::string_view text, std::size_t width) {
  // An odd remainder goes to the right: 43 characters in 62 columns get (62 - 43) / 2 = 9 blanks
  // in front. The size is counted in bytes, so the text must be plain ASCII, and it must not be
  // longer than the width because the unsigned subtraction would wrap.
  return std::string((width - text.size()) / 2, ' ') + std::string(text);
}

const std::string kStatusLine = "  Terminkalender für Linux │ Drucker: LPT1           │ Alt-X = Programm beenden ";
// The edges are part of the frame, so the inside is 71 - 8 - 1 = 62 columns wide and 4 rows high.
// The other window comes to 75 columns and 5 rows. These widths return as the second argument of
// centred().
constexpr platform::Rect kBackupFrame{.top = 9, .left = 8, .bottom = 14, .right = 71};
constexpr platform::Rect kNewFileFrame{.top = 9, .left = 1, .bottom = 15, .right = 77};

class Files : public screentest::FullScreenTest {
 protected:
  // The constructor's body runs after all members are initialised, so it may use kTer and kGeb
  // although they are declared further down.
  Files() {
    testsupport::write_file(session.files.appointments, kTer);
    testsupport::write_file(session.files.birthdays, kGeb);
  }
  // From the welcome box into " Datei " and the item with the hot letter.
  void choose(char hot_letter) {
    // The first Enter closes the welcome box and the second opens the menu.
    keys({keys::kEnter, keys::kEnter, keys::from_char(static_cast<std::uint8_t>(hot_letter))});
  }
  fs::path sik(const char* name) const { return dir / name; }
  // The program run afresh on the keys after the welcome box, until it waits for more.
  platform::Screen after(char hot_letter, const std::vector<keys::Key>& more = {}) {
    start_over();
    choose(hot_letter);
    for (const keys::Key key : more) terminal.push_key(key);
    return screen_when_waiting();
  }

  const std::string kTer = dos_lines({appointment("9501101000", "Zahnärzte")});
  const std::string kGeb = dos_lines({birthday("0115", "Oma")});
};

TEST_F(Files, BackupsCopyBothFilesAndSayWhereWhileTheStatusLineAsksForReturn) {
  // An older backup with other contents makes sure that the later comparison sees a real
  // replacement.
  testsupport::write_file(sik("TERMINE.SIK"), "alte Sicherung\r\n");
  const platform::Screen screen = after('s');
  EXPECT_EQ(inside(screen, kBackupFrame), (Rows{"", centred("Die Termin- und die Geburtstagsdatei wurden", 62),
                                                centred("kopiert nach TERMINE.SIK bzw. BIRTHDAY.SIK!", 62), ""}));
  for (int r = kBackupFrame.top; r <= kBackupFrame.bottom; ++r)
    for (int c = kBackupFrame.left; c <= kBackupFrame.right; ++c)
      ASSERT_EQ(screen.at(r, c).attr, 0x70) << r << "," << c;
  EXPECT_EQ(text_of(screen, 24, 0, 79),
            "  [Return] zur Bestätigung │ Drucker: LPT1           │ Alt-X = Programm beenden ");
  EXPECT_EQ(screen.at(24, 1).attr, 0x30);
  // Two columns right of the window's left edge and one row below its bottom edge.
  EXPECT_EQ(screen.at(15, 10).attr, 0x08);  // the shadow
  EXPECT_FALSE(screen.cursor().visible);
  // A second backup replaces the first without asking.
  EXPECT_EQ(testsupport::read_file(sik("TERMINE.SIK")), kTer);
  EXPECT_EQ(testsupport::read_file(sik("BIRTHDAY.SIK")), kGeb);

  // A second run, this time with the confirming Enter, must end with the usual status line.
  EXPECT_EQ(text_of(after('s', {keys::kEnter}), 24, 0, 79), kStatusLine);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted. The full list also shows
  // that copying leaves no temporary file behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BIRTHDAY.SIK", "KALMERIX.GEB", "KALMERIX.TER", "TERMINE.SIK"}));
}

// The appointments are copied first, and a failure there ends the job: BIRTHDAY.SIK must not
// appear although its source is in order. If only the birthdays fail, TERMINE.SIK already holds
// the new copy.
TEST_F(Files, AFailedBackupNamesItsFileWithThreeBellsAndLeavesTheOldBackup) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string line;
    std::string termine_sik;  // what TERMINE.SIK holds afterwards
    bool birthday_sik;
  };
  const std::string old_backup = "alte Sicherung\r\n";
  const Case cases[] = {
      {"no appointment file", [&] { fs::remove(session.files.appointments); },
       "       (Datei TERMINE.SIK kann nicht erstellt werden.)", old_backup, false},
      {"a directory as appointment file",
       [&] {
         fs::remove(session.files.appointments);
         fs::create_directory(session.files.appointments);
       },
       "       (Datei TERMINE.SIK kann nicht erstellt werden.)", old_backup, false},
      {"no birthday file", [&] { fs::remove(session.files.birthdays); },
       "       (Datei BIRTHDAY.SIK kann nicht erstellt werden.)", kTer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left a directory under this name, which has to go before a file can
    // be written there.
    fs::remove_all(session.files.appointments);
    testsupport::write_file(session.files.appointments, kTer);
    testsupport::write_file(session.files.birthdays, kGeb);
    testsupport::write_file(sik("TERMINE.SIK"), old_backup);
    fs::remove(sik("BIRTHDAY.SIK"));
    // Runs after everything has been put back, so each case starts from two good files, an old
    // TERMINE.SIK and no BIRTHDAY.SIK.
    c.arrange();
    const platform::Screen screen = after('s');
    EXPECT_EQ(inside(screen, kBackupFrame),
              (Rows{"", centred("Fehler 203 beim Kopieren aufgetreten!", 62), c.line, ""}));
    // The message has 37 characters and starts after (62 - 37) / 2 = 12 blanks. The inside begins
    // at column 9, so the highlighted part runs from column 21 to 57.
    for (int col = 9; col <= 70; ++col) EXPECT_EQ(screen.at(11, col).attr, col >= 21 && col < 58 ? 0x4E : 0x70) << col;
    EXPECT_EQ(terminal.bells(), 3);
    EXPECT_EQ(testsupport::read_file(sik("TERMINE.SIK")), c.termine_sik);
    EXPECT_EQ(fs::exists(sik("BIRTHDAY.SIK")), c.birthday_sik);
  }
}

// A copy that fails part-way (here at the file size limit) must not cost the old backup.
TEST(BackupCopy, ACopyThatFailsPartWayKeepsTheOldDestination) {
  testsupport::ScratchDir dir;
  std::string ter;
  for (int i = 0; i < 400; ++i) ter += dos_lines({appointment("9501101000", "Termin")});
  testsupport::write_file(dir / "KALMERIX.TER", ter);
  testsupport::write_file(dir / "TERMINE.SIK", "alte Sicherung\r\n");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 8192;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool copied = calendar::copy_file_replacing(dir / "KALMERIX.TER", dir / "TERMINE.SIK", platform::FileGuard());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(copied);
  EXPECT_EQ(testsupport::read_file(dir / "TERMINE.SIK"), "alte Sicherung\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  EXPECT_TRUE(calendar::copy_file_replacing(dir / "KALMERIX.TER", dir / "TERMINE.SIK", platform::FileGuard()));
  EXPECT_EQ(testsupport::read_file(dir / "TERMINE.SIK"), ter);
}

TEST_F(Files, ANewFileOfAnExistingNameIsAskedForAndOnlyJEmptiesIt) {
  struct Case {
    const char* what;
    char item;
    keys::Key answer;
    std::string ter, geb;  // afterwards
  };
  const Case cases[] = {
      {"Enter keeps it", 't', keys::kEnter, kTer, kGeb},
      {"N keeps it", 't', keys::from_char('n'), kTer, kGeb},
      {"Esc keeps it", 'g', keys::kEsc, kTer, kGeb},
      {"J empties the appointments", 't', keys::from_char('j'), "", kGeb},
      {"J empties the birthdays", 'g', keys::from_char('J'), kTer, ""},
  };
  // The first case finds kTer under the short name without writing it there, so the relative path
  // has to lead to the file the constructor wrote.
  session.files = calendar::program_files("KALMERIX.EXE");  // short names, the question on one row
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This run stops at the question, so the check of the appointments below shows that nothing is
    // emptied before the answer. A second run then gives the answer.
    const platform::Screen question = after(c.item);
    const fs::path& file = c.item == 't' ? session.files.appointments : session.files.birthdays;
    EXPECT_EQ(inside(question, kNewFileFrame),
              (Rows{"", "    Die Datei " + file.string() + " existiert bereits!", "    Überschreiben? [j/N]", "", ""}));
    EXPECT_TRUE(question.cursor().visible);
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(testsupport::read_file(session.files.appointments), kTer);
    after(c.item, {c.answer});
    EXPECT_EQ(testsupport::read_file(session.files.appointments), c.ter);
    EXPECT_EQ(testsupport::read_file(session.files.birthdays), c.geb);
    // One of the answers may have emptied a file, and the next case counts on both.
    testsupport::write_file(session.files.appointments, kTer);
    testsupport::write_file(session.files.birthdays, kGeb);
  }
}

// A path too long for the question's row breaks after a '/', the rows indented as the first.
TEST_F(Files, TheOverwriteQuestionBreaksALongPathAfterASlash) {
  fs::path deep = dir.path();
  while (deep.string().size() < 64) deep /= "terminkalender";
  fs::create_directories(deep);
  session.files = calendar::program_files(deep / "KALMERIX.EXE");
  testsupport::write_file(session.files.appointments, kTer);
  const std::string path = session.files.appointments.string();
  const Rows rows = inside(after('t'), kNewFileFrame);
  ASSERT_EQ(rows.size(), 5U);
  const std::string first = rows[1];
  ASSERT_EQ(first.rfind("    Die Datei /", 0), 0U) << first;
  EXPECT_EQ(first.back(), '/') << first;
  const std::string rest = rows[2].substr(4);
  EXPECT_EQ(rows[2].substr(0, 4), "    ");
  EXPECT_EQ(first.substr(14) + rest, path + " existiert bereits!");
  EXPECT_EQ(rows[3], "    Überschreiben? [j/N]");
}

TEST_F(Files, ANewFileSaysWhereItWasMadeOrWhyNot) {
  struct Case {
    const char* what;
    char item;
    std::function<void()> arrange;
    // True where something already stands at the path, be it a file, a directory or a link that
    // leads nowhere.
    bool asked;
    Rows rows;
  };
  const std::string ter = session.files.appointments.string();
  const std::string geb = session.files.birthdays.string();
  const Case cases[] = {
      {"missing birthday file",
       'g',
       [&] { fs::remove(geb); },
       false,
       {"", centred("Die Geburtstagsdatei", 75), centred(geb, 75), centred("wurde neu angelegt!", 75), ""}},
      {"an unreadable appointment file",
       't',
       [&] { fs::permissions(ter, fs::perms::owner_write); },
       true,
       {"", centred("Die Termindatei", 75), centred(ter, 75), centred("wurde neu angelegt!", 75), ""}},
      {"a directory in its place",
       't',
       [&] {
         fs::remove(ter);
         fs::create_directory(ter);
       },
       true,
       {"", centred("Es kann keine neue Termindatei angelegt werden! (Fehler 205)", 75), "", "", ""}},
      {"a dangling link in its place",
       'g',
       [&] {
         fs::remove(geb);
         fs::create_symlink(dir / "FEHLT" / "X.GEB", geb);
       },
       true,
       {"", centred("Es kann keine neue Geburtstagsdatei angelegt werden! (Fehler 204)", 75), "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : {ter, geb}) {
      // The link itself has to go first, otherwise write_file could follow it to the missing
      // directory.
      if (fs::is_symlink(f)) fs::remove(f);
      fs::remove_all(f);
      // The contents are not empty, so a size of 0 afterwards proves that the program emptied or
      // recreated the file.
      testsupport::write_file(f, "\r\n");
    }
    fs::permissions(ter, fs::perms::owner_read | fs::perms::owner_write);
    c.arrange();
    std::vector<keys::Key> answer;
    if (c.asked) answer.push_back(keys::from_char('j'));
    const platform::Screen screen = after(c.item, answer);
    EXPECT_EQ(inside(screen, kNewFileFrame), c.rows);
    EXPECT_EQ(text_of(screen, 24, 0, 31), "  [Return] zur Bestätigung...   ");
    if (c.rows[1].find("Fehler") == std::string::npos) {
      // Asking for the size needs no read permission, so this also works for the unreadable file.
      EXPECT_EQ(fs::file_size(c.item == 't' ? ter : geb), 0U);
      EXPECT_EQ(terminal.bells(), c.asked ? 1 : 0);
    } else {
      // Both failing cases are asked first, so one bell belongs to the question and the other to
      // the error.
      EXPECT_EQ(terminal.bells(), 2);
    }
    // The message needs one more Enter, and the program is run again from the start with the
    // longer list of keys.
    answer.push_back(keys::kEnter);
    EXPECT_EQ(text_of(after(c.item, answer), 24, 0, 79), kStatusLine);
  }
}

// While the confirmation waits the pointer is hidden and no hot key is bound; the status line
// comes back before either returns.
TEST(FileDialogs, ThePointerAndTheHotKeysAreOffUntilTheStatusLineIsBack) {
  testsupport::ScratchDir dir;
  const calendar::ProgramFiles files = calendar::program_files(dir / "KALMERIX.EXE");
  testsupport::write_file(files.appointments, "\r\n");
  testsupport::write_file(files.birthdays, "\r\n");
  platform::ManualClock clock{{1995, 3, 15, 10, 30, 0, 0}};
  platform::HeadlessTerminal terminal{nullptr};
  platform::RecordingSpeaker speaker;
  kit::Desk desk(terminal, clock, speaker);
  kit::mouse_on(desk);
  kit::bind_hot_key(desk, keys::alt('k'), [] {});
  ASSERT_TRUE(kit::open_window(desk, {}, kit::Box::none, kit::Colors::same(0x07)));
  const calendar::ColorSet colors = calendar::default_colors();
  int redraws = 0;
  const auto redraw = [&] {
    ++redraws;
    EXPECT_FALSE(terminal.pointer_visible());
    const kit::HotKeyList bound = kit::swap_hot_keys(desk, {});
    EXPECT_TRUE(bound.empty());
  };
  terminal.push_keys({keys::kEnter, keys::from_char('j'), keys::kEnter, keys::from_char('n')});
  calendar::make_backups(desk, colors, files, redraw);
  calendar::new_birthday_file(desk, colors, files, redraw);
  calendar::new_appointment_file(desk, colors, files, redraw);
  EXPECT_EQ(redraws, 2);
  EXPECT_TRUE(terminal.pointer_visible());
  EXPECT_EQ(kit::swap_hot_keys(desk, {}).size(), 1U);
  EXPECT_EQ(kit::inner(desk).windows.size(), 1U);
}

// Alt-K only confirms while the dialogs run; afterwards the hot keys and the pointer work
// again, whichever way the dialog ended.
TEST_F(Files, ThePointerAndTheHotKeysAreBackAfterEveryDialog) {
  session.settings.mouse = true;
  struct Case {
    const char* what;
    char item;
    std::vector<keys::Key> answers;
  };
  // Alt-K takes the place of Enter where a message waits for confirmation; the declined question
  // has no message and needs no further key.
  const Case cases[] = {
      {"backups", 's', {keys::alt('k')}},
      {"new file answered N", 't', {keys::from_char('n')}},
      {"new file answered J", 'g', {keys::from_char('j'), keys::alt('k')}},
  };
  const auto month_dialog_open = [](const platform::Screen& screen) {
    for (int r = 0; r < 25; ++r)
      if (text_of(screen, r, 0, 79).find("Monatskalender") != std::string::npos) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The Alt-K among the answers must be used up by the dialog: the month calendar may not open
    // now or once the dialog is over.
    const platform::Screen done = after(c.item, c.answers);
    EXPECT_EQ(text_of(done, 24, 0, 79), kStatusLine);
    EXPECT_FALSE(month_dialog_open(done));
    EXPECT_TRUE(terminal.pointer_visible());
    // The same run with one more Alt-K, which arrives after the dialog and must now open the month
    // calendar.
    std::vector<keys::Key> then = c.answers;
    then.push_back(keys::alt('k'));
    EXPECT_TRUE(month_dialog_open(after(c.item, then)));
    // Only the case answered with j changes a file, and that is the birthday file.
    testsupport::write_file(session.files.birthdays, kGeb);
  }
}

}  // namespace
