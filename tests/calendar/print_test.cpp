// Printing: the list byte for byte in a file, its pages, the spooler fed through a pipe (a fake
// `lp` first on PATH), the failures that must not pass for success, and the print dialog in the
// headless full-screen calendar.

#include "calendar/printing/paged_printout.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "calendar/command_line/startup.hpp"
#include "platform/text/text_format.hpp"
#include "tests/calendar/calendar_files.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using calendar_test::appointment;
using calendar_test::birthday;
using calendar_test::dos_lines;
using calendar_test::padded;
namespace fs = std::filesystem;
namespace keys = platform::keys;
using Rows = std::vector<std::string>;

const platform::DateTime kNow{1995, 3, 15, 10, 30, 0, 0};

// The header of a list printed on 15.03.95 at 10:30, with DOS line ends.
std::string header() {
  const std::string ruler = "\r\n    " + calendar_test::repeated("\xCD", 69);
  return "\r\n\r\n" + ruler +
         "\r\n    KALMERIX Termin\x81"
         "bersicht" +
         std::string(28, ' ') + "15.03.95  10:30 h" + ruler + "\r\n\r\n";
}

// A printed appointment: head, then the text up to line position 62.
std::string printed(std::string_view head, std::string_view text) {
  return "\r\n " + std::string(head) + " h: " + platform::utf8_to_cp437(padded(text, 52));
}
std::string printed_birthday(std::string_view day, std::string_view text) {
  return "\r\n    " + std::string(day) + ". Geburtstag: " + platform::utf8_to_cp437(padded(text, 50));
}

class Printing : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;
  calendar::ProgramFiles files = calendar::program_files(dir / "KALMERIX.EXE");

  void appointments(const std::string& bytes) { testsupport::write_file(files.appointments, bytes); }
  void birthdays(const std::string& bytes) { testsupport::write_file(files.birthdays, bytes); }
  calendar::PrintOutcome print_to(const std::string& printer, int page_length = 58) {
    return calendar::print_all(files, printer, {page_length, kNow});
  }
  std::string liste() const { return (dir / "LISTE.TXT").string(); }
  std::string printout() const { return testsupport::read_file(dir / "LISTE.TXT"); }
};

TEST_F(Printing, TheListInAFileIsTheHeaderTheMergedEntriesAndAFormFeed) {
  // The birthday of 15.01 goes between the appointments of January; that of 24.12 comes after
  // 10.01.96 (years play no part) and so at the end. The last line has no line end.
  appointments("\r\n" +
               dos_lines({appointment("9501101000", "Zahnarzt"), appointment("9501200800", "Werkstatt"),
                          appointment("9512201200", "Weihnachtsfeier"), appointment("9601100900", "Neujahrsempfang"),
                          appointment("9602010000", "")}) +
               "9603011100Ohne Zeilenende");
  birthdays(dos_lines({birthday("0115", "Oma"), birthday("1224", "Christkind")}));
  const calendar::PrintOutcome outcome = print_to(liste());
  EXPECT_EQ(outcome.result, calendar::PrintResult::done);
  EXPECT_TRUE(outcome.found);
  EXPECT_EQ(printout(),
            header() + printed("Di 10.01.95, 10:00", "Zahnarzt") + printed_birthday("15.01", "Oma") +
                printed("Fr 20.01.95, 08:00", "Werkstatt") + printed("Mi 20.12.95, 12:00", "Weihnachtsfeier") +
                printed("Mi 10.01.96, 09:00", "Neujahrsempfang") + printed("Do 01.02.96, 00:00", "") +
                "\r\n Fr 01.03.96, 11:00 h: Ohne Zeilenende" + printed_birthday("24.12", "Christkind") + "\f");
}

// The found flag is the appointment file's: one empty line is found, birthdays or not.
TEST_F(Printing, NothingIsFoundOnlyInAnAppointmentFileWithoutALine) {
  struct Case {
    std::string ter, geb;
    bool found;
  };
  const Case cases[] = {
      {"", "", false},
      {"", dos_lines({birthday("0115", "Oma")}), false},
      {"\r\n", "", true},
  };
  for (const Case& c : cases) {
    appointments(c.ter);
    birthdays(c.geb);
    const calendar::PrintOutcome outcome = print_to(liste());
    EXPECT_EQ(outcome.result, calendar::PrintResult::done);
    EXPECT_EQ(outcome.found, c.found) << testing::PrintToString(c.ter);
  }
  EXPECT_EQ(printout(), header() + "\f");
}

TEST_F(Printing, PagesHoldTheRecordsThatFitBelowTheHeaderAndThePageHeading) {
  struct Case {
    int page_length, first_page, further_pages;
  };
  for (const Case c : {Case{58, 53, 55}, Case{10, 5, 7}}) {
    SCOPED_TRACE(c.page_length);
    std::string ter;
    const int records = c.first_page + 2 * c.further_pages + 1;
    for (int i = 0; i < records; ++i) ter += dos_lines({appointment(platform::format("950401%04d", i), "T")});
    appointments(ter);
    ASSERT_EQ(print_to(liste(), c.page_length).result, calendar::PrintResult::done);
    std::vector<std::string> pages;
    std::string out = printout();
    for (std::size_t at; (at = out.find('\f')) != std::string::npos; out.erase(0, at + 1))
      pages.push_back(out.substr(0, at));
    ASSERT_EQ(pages.size(), 4U);
    const auto entries = [](const std::string& page) {
      int n = 0;
      for (std::size_t at = 0; (at = page.find(" h: ", at)) != std::string::npos; ++at) ++n;
      return n;
    };
    EXPECT_EQ(entries(pages[0]), c.first_page);
    EXPECT_EQ(entries(pages[1]), c.further_pages);
    EXPECT_EQ(entries(pages[2]), c.further_pages);
    EXPECT_EQ(entries(pages[3]), 1);
    const std::string heading = "\r\n\r\n\r\n" + std::string(39, ' ') + "Seite 2\r\n";
    EXPECT_EQ(pages[1].substr(0, heading.size()), heading);
    EXPECT_EQ(pages[3].substr(0, heading.size()), "\r\n\r\n\r\n" + std::string(39, ' ') + "Seite 4\r\n");
  }
}

TEST_F(Printing, APrinterThatCannotTakeTheListIsNotReadyAndTheDataStayAsTheyWere) {
  const std::string ter = dos_lines({appointment("9501101000", "Zahnarzt")});
  const std::string geb = dos_lines({birthday("0115", "Oma")});
  appointments(ter);
  birthdays(geb);
  fs::create_directory(dir / "Ordner");
  ASSERT_EQ(::link(files.appointments.c_str(), (dir / "ZWEITER.NAM").c_str()), 0);
  fs::create_symlink(files.birthdays, dir / "GEB.LNK");
  const std::string names[] = {
      (dir / "FEHLT" / "LISTE.TXT").string(),  // a missing directory
      (dir / "Ordner").string(),               // a directory
      files.appointments.string(),             // the data files, by any name
      (dir / "." / "KALMERIX.GEB").string(),
      (dir / "ZWEITER.NAM").string(),
      (dir / "GEB.LNK").string(),
  };
  for (const std::string& name : names) {
    EXPECT_EQ(print_to(name).result, calendar::PrintResult::printer_not_ready) << name;
  }
  EXPECT_EQ(testsupport::read_file(files.appointments), ter);
  EXPECT_EQ(testsupport::read_file(files.birthdays), geb);
  EXPECT_FALSE(fs::exists(dir / "FEHLT"));
}

TEST_F(Printing, AnUnreadableAppointmentFileLeavesThePrinterAlone) {
  testsupport::write_file(dir / "LISTE.TXT", "alt");
  EXPECT_EQ(print_to(liste()).result, calendar::PrintResult::appointments_unreadable);
  EXPECT_EQ(printout(), "alt");
}

// The whole list must reach the disk: a file size limit stops it part-way.
TEST_F(Printing, AWriteThatFailsPartWayIsNotReady) {
  std::string ter;
  for (int i = 0; i < 200; ++i) ter += dos_lines({appointment(platform::format("950401%04d", i), "Termin")});
  appointments(ter);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const calendar::PrintResult result = print_to(liste()).result;
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, calendar::PrintResult::printer_not_ready);
}

TEST(PrinterNames, DeviceNamesInAnyCaseWithOrWithoutAColonGoToTheSpooler) {
  for (const char* name : {"LPT1", "lpt2", "Lpt3:", "PRN", "prn:"})
    EXPECT_TRUE(calendar::is_printer_device(name)) << name;
  for (const char* name : {"LPT4", "LPT1::", "LPT", "PRN.TXT", "", ":", "/dev/lp0", " LPT1"})
    EXPECT_FALSE(calendar::is_printer_device(name)) << name;
}

// A fake spooler first on PATH: a shell script that does what the test asks of it.
class Spooler : public Printing {
 protected:
  Spooler() : saved_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    fs::create_directory(bin_);
    ::setenv("PATH", (bin_.string() + ":" + saved_path_).c_str(), 1);
  }
  ~Spooler() override { ::setenv("PATH", saved_path_.c_str(), 1); }
  Spooler(const Spooler&) = delete;
  Spooler& operator=(const Spooler&) = delete;

  void fake_lp(const std::string& body) {
    testsupport::write_file(bin_ / "lp", "#!/bin/sh\n" + body + "\n");
    fs::permissions(bin_ / "lp", fs::perms::owner_all);
  }
  fs::path received() const { return dir / "lp-input"; }
  std::string record_input() const { return "cat > '" + received().string() + "'; echo request id is lp-1"; }

 private:
  fs::path bin_ = dir / "bin";
  std::string saved_path_;
};

TEST_F(Spooler, GetsTheListAsUtf8WithLineFeedsFormFeedsAndControlBytesAsCharacters) {
  fake_lp(record_input());
  appointments(dos_lines({appointment("9501101000", "Zahnärzte")}));
  birthdays(dos_lines({birthday("0115", "Oma\x1B[31m rot")}));
  EXPECT_EQ(print_to("lpt1:").result, calendar::PrintResult::done);
  const std::string ruler = calendar_test::repeated("═", 69);
  EXPECT_EQ(testsupport::read_file(received()), "\n\n\n    " + ruler + "\n    KALMERIX Terminübersicht" +
                                                    std::string(28, ' ') + "15.03.95  10:30 h\n    " + ruler +
                                                    "\n\n\n Di 10.01.95, 10:00 h: " + padded("Zahnärzte", 52) +
                                                    "\n    15.01. Geburtstag: " + padded("Oma←[31m rot", 50) + "\f");
}

TEST_F(Spooler, MissingFailingOrEarlyEndingIsNotReady) {
  std::string ter;
  for (int i = 0; i < 3000; ++i) ter += dos_lines({appointment(platform::format("950401%04d", i), "Termin")});
  appointments(ter);
  struct Case {
    const char* what;
    std::string script;  // empty: no lp on PATH at all
  };
  const Case cases[] = {
      {"failing", record_input() + "; exit 1"},
      {"ending without reading", "exit 0"},
      {"not executable", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_lp(c.script.empty() ? "cat >/dev/null" : c.script);
    if (c.script.empty()) fs::permissions(dir / "bin" / "lp", fs::perms::owner_read);
    EXPECT_EQ(print_to("PRN").result, calendar::PrintResult::printer_not_ready);
  }
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  fs::remove(dir / "bin" / "lp");
  EXPECT_EQ(print_to("PRN").result, calendar::PrintResult::printer_not_ready);
}

// The print dialog in the headless calendar, chosen from " Datei " with its hot letter.
class PrintDialog : public screentest::FullScreenTest {
 protected:
  void choose_printing() { keys({keys::kEnter, keys::kEnter, keys::from_char('d')}); }
  // Rows of the dialog's inside (screen rows 6..17, columns 6..73), trailing blanks cut.
  static Rows inside(const platform::Screen& screen) {
    Rows rows;
    for (int r = 6; r <= 17; ++r) {
      std::string cp437;
      for (int c = 6; c <= 73; ++c) cp437 += static_cast<char>(screen.at(r, c).ch);
      cp437.erase(cp437.find_last_not_of(' ') + 1);
      rows.push_back(platform::cp437_glyphs_to_utf8(cp437));
    }
    return rows;
  }
  static std::string screen_row(const platform::Screen& screen, int row) {
    std::string cp437;
    for (int c = 0; c < 80; ++c) cp437 += static_cast<char>(screen.at(row, c).ch);
    return platform::cp437_glyphs_to_utf8(cp437);
  }
  static std::string frame_row(const platform::Screen& screen, int row) {
    std::string cp437;
    for (int c = 5; c <= 74; ++c) cp437 += static_cast<char>(screen.at(row, c).ch);
    return platform::cp437_glyphs_to_utf8(cp437);
  }
};

TEST_F(PrintDialog, AsksWithThePrinterAndThePageLength) {
  session.settings.printer = "LISTE.TXT";
  session.settings.page_length = 66;
  choose_printing();
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_EQ(frame_row(screen, 5),
            "┌" + calendar_test::repeated("─", 28) + "┤ Drucken ├" + calendar_test::repeated("─", 29) + "┐");
  EXPECT_EQ(inside(screen),
            (Rows{"", "", "    Es werden alle Termine und Geburtstage gedruckt.", "",
                  "    Ausgabe erfolgt nach LISTE.TXT.", "    Seitenlänge: 66", "    Soll gedruckt werden?",
                  "    (\"J\" oder [Return] für Ja, \"N\" für Nein.)", "", "", "", ""}));
  EXPECT_TRUE(screen.cursor().visible);
  EXPECT_EQ(screen.cursor().row, 12);
  EXPECT_EQ(screen.cursor().col, 6 + 27);
  for (int r = 5; r <= 18; ++r)
    for (int c = 5; c <= 74; ++c) ASSERT_EQ(screen.at(r, c).attr, 0x70) << r << "," << c;
  EXPECT_EQ(screen.at(19, 7).attr, 0x08);  // the shadow
  EXPECT_EQ(screen.at(10, 76).attr, 0x08);
}

TEST_F(PrintDialog, EnterPrintsAndSaysSoThenWaitsForReturn) {
  session.settings.printer = "LISTE.TXT";
  testsupport::write_file(session.files.appointments, dos_lines({appointment("9501101000", "Zahnarzt")}));
  choose_printing();
  keys({keys::kEnter});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_EQ(inside(screen), (Rows{"", "", "    Es werden alle Termine und Geburtstage gedruckt.", "",
                                  "    Ausgabe erfolgt nach LISTE.TXT.", "    Seitenlänge: 58",
                                  "    Druckvorgang beendet.", "", "", "", "    Weiter mit Return...", ""}));
  EXPECT_TRUE(screen.cursor().visible);
  EXPECT_NE(testsupport::read_file(dir / "LISTE.TXT").find("Zahnarzt"), std::string::npos);
}

TEST_F(PrintDialog, TheOutcomeStandsBelowTheQuestionFromRowEight) {
  struct Case {
    const char* printer;
    bool appointments_readable;
    std::string ter;
    Rows rows;  // inside rows 8 and 9
    int bells;
  };
  const Case cases[] = {
      {"FEHLT/LISTE.TXT", true, "\r\n", {"  Fehler 401: Drucker FEHLT/LISTE.TXT nicht bereit!", ""}, 1},
      {"KALMERIX.TER", true, "\r\n", {"  Fehler 401: Drucker KALMERIX.TER nicht bereit!", ""}, 1},
      {"LISTE.TXT", true, "", {"", "   * Es wurden keine Termine gefunden *"}, 0},
      {"LISTE.TXT", true, "\r\n", {"", ""}, 0},
      {"LISTE.TXT", false, "", {"  Fehler 402: Datei ", ""}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    start_over();
    session.settings.printer = c.printer;
    testsupport::write_file(session.files.appointments, c.ter);
    if (!c.appointments_readable) fs::remove(session.files.appointments);
    choose_printing();
    keys({keys::from_char('j')});
    const platform::Screen& screen = screen_when_waiting();
    const Rows rows = inside(screen);
    EXPECT_EQ(rows[6], "    Druckvorgang beendet.");
    EXPECT_EQ(rows[7], "");
    if (c.appointments_readable) {
      EXPECT_EQ(Rows(rows.begin() + 8, rows.begin() + 10), c.rows);
    } else {
      const std::string message = rows[8] + rows[9];
      EXPECT_EQ(message.substr(0, 20), "  Fehler 402: Datei ");
      EXPECT_NE(message.find("KALMERIX.TER"), std::string::npos);
    }
    EXPECT_EQ(terminal.bells(), c.bells);
    if (c.appointments_readable) {
      EXPECT_EQ(testsupport::read_file(session.files.appointments), c.ter);
    }
  }
}

// A long install path breaks after a '/', so that the message keeps to the two rows above
// "Weiter mit Return...".
TEST_F(PrintDialog, AnUnreadableFileWithALongPathFitsAboveTheLastLine) {
  session.files.appointments = "/home/benutzerin/programme/terminkalender/v3.60/KALMERIX.TER";
  ASSERT_FALSE(fs::exists(session.files.appointments));
  session.settings.printer = "LISTE.TXT";
  choose_printing();
  keys({keys::from_char('j')});
  EXPECT_EQ(inside(screen_when_waiting()),
            (Rows{"", "", "    Es werden alle Termine und Geburtstage gedruckt.", "",
                  "    Ausgabe erfolgt nach LISTE.TXT.", "    Seitenlänge: 58", "    Druckvorgang beendet.", "",
                  "  Fehler 402: Datei /home/benutzerin/programme/terminkalender/v3.60/",
                  "  KALMERIX.TER kann nicht gelesen werden!", "    Weiter mit Return...", ""}));
  EXPECT_EQ(terminal.bells(), 1);
}

// A printer name with umlauts, whichever way it comes in: the file on disk is named in UTF-8,
// the status line and the dialog show its characters.
TEST_F(PrintDialog, APrinterNameWithUmlautsNamesTheFileInUtf8AndShowsItsCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string config;
    bool typed;
  };
  const Case cases[] = {
      {"typed in the dialog", {}, "", true},
      {"/P", {"/Pdrück.txt"}, "", false},
      {"PRINTER= from the DOS version",
       {},
       "PRINTER=dr\x81"
       "ck.txt\r\n",
       false},
      {"PRINTER= written here", {}, "PRINTER=drück.txt\r\n", false},
  };
  testsupport::write_file(session.files.program, "");
  testsupport::write_file(session.files.help, "");
  testsupport::write_file(session.files.appointments, dos_lines({appointment("9501101000", "Zahnarzt")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_over();
    fs::remove(dir / "drück.txt");
    testsupport::write_file(session.files.config, c.config);
    calendar::StringTextOut out;
    calendar::StringTypedLines in;
    session = calendar::start_up(c.args, {session.files.program, clock, out, in, 6}).session;
    if (c.typed) {
      keys({keys::kEnter, keys::kEnter, keys::from_char('k')});
      type("drück.txt");
      keys({keys::kEnter, keys::kEnter, keys::from_char('d')});
    } else {
      choose_printing();
    }
    keys({keys::from_char('j')});
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_EQ(inside(screen)[4], "    Ausgabe erfolgt nach drück.txt.");
    EXPECT_NE(screen_row(screen, 24).find("│ Drucker: drück.txt      │"), std::string::npos) << screen_row(screen, 24);
    EXPECT_NE(testsupport::read_file(dir / "drück.txt").find("Zahnarzt"), std::string::npos);
  }
}

// A name too long for its row shows as "..." and its end, on the status line as in the dialog.
TEST_F(PrintDialog, ASeventyCharacterNameShowsItsEnd) {
  session.settings.printer = "/tmp/" + calendar_test::repeated("ä", 56) + "/liste.txt";
  choose_printing();
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_EQ(inside(screen)[4], "    Ausgabe erfolgt nach ..." + calendar_test::repeated("ä", 29) + "/liste.txt.");
  EXPECT_NE(screen_row(screen, 24).find("│ Drucker: ...ä/liste.txt │"), std::string::npos) << screen_row(screen, 24);
}

TEST_F(PrintDialog, NOrEscPrintsNothingAndClosesTheDialog) {
  session.settings.printer = "LISTE.TXT";
  for (const keys::Key answer : {keys::from_char('n'), keys::kEsc}) {
    start_over();
    choose_printing();
    keys({answer});
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_EQ(inside(screen)[2].find("Es werden"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "LISTE.TXT"));
  }
}

}  // namespace
