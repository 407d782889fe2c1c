// The batch listing /L, run as the user runs it: the installed program on its own data files,
// under a faked date. Standard output is UTF-8 with LF line ends.

#include <gtest/gtest.h>

#include "tests/calendar/calendar_files.hpp"

namespace {

using namespace calendar_test;

const std::string kRule33 = repeated("═", 33);
const std::string kClosing = "\n\n" + repeated("═", 79) + "\n";
const std::string kNothing = "\nKALMERIX: Es wurden keine Termine gefunden.\n";
const std::string kCyan = "\x1b[036m";
const std::string kReset = "\x1b[0m";

std::string heading(const std::string& day) { return "\n" + kRule33 + " " + day + " " + kRule33 + "\n"; }

// An appointment as listed: its text padded to line position 62.
std::string listed(const std::string& head, const std::string& text) {
  return "\n " + head + " h: " + padded(text, 52);
}

std::string listed_birthday(const std::string& day, const std::string& text, const std::string& color = kCyan) {
  return color + "\n    " + day + ". Geburtstag: " + padded(text, 50) + kReset;
}

class Listing : public ::testing::Test {
 protected:
  testsupport::RunResult list(const std::vector<std::string>& args = {"/L"},
                              const std::string& now = "1995-03-15 10:30:00") {
    return calendar.run(args, now);
  }
  InstalledCalendar calendar;
};

TEST_F(Listing, ShowsTodaysAndComingEntriesWithBirthdaysInDateOrder) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("9503140900", "Gestern"), appointment("9503151030", "Zahnarzt"),
                                            appointment("9503200800", "Werkstatt")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0317", "Oma")}));
  const auto r = list();
  EXPECT_EQ(r.exit_code, 105);
  EXPECT_EQ(r.out, heading("Mi 15.03.95") + listed("Mi 15.03.95, 10:30", "Zahnarzt") + listed_birthday("17.03", "Oma") +
                       listed("Mo 20.03.95, 08:00", "Werkstatt") + kClosing);
}

TEST_F(Listing, WithNothingToComeSaysSoAndNothingElse) {
  calendar.write("KALMERIX.TER", dos_lines({"", appointment("9503140900", "Gestern")}));
  const auto r = list();
  EXPECT_EQ(r.exit_code, 105);
  EXPECT_EQ(r.out, kNothing);
}

TEST_F(Listing, PastAppointmentsOnlyGiveTheNextFourBirthdaysAcrossTheYearsEnd) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("9501010900", "Neujahr")}));
  calendar.write("KALMERIX.GEB",
                 dos_lines({birthday("0105", "Anna"), birthday("0228", "Bert"), birthday("0401", "Carla"),
                            birthday("0601", "Dora"), birthday("1224", "Emil")}));
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + listed_birthday("01.04", "Carla") + listed_birthday("01.06", "Dora") +
                            listed_birthday("24.12", "Emil") + listed_birthday("05.01", "Anna") + kClosing);
}

TEST_F(Listing, ABirthdayTodayComesBeforeTodaysAppointmentsEvenPastOnes) {
  calendar.write("KALMERIX.TER",
                 dos_lines({appointment("9503150700", "Frühsport"), appointment("9503152000", "Kino")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0315", "Paul")}));
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + listed_birthday("15.03", "Paul") +
                            listed("Mi 15.03.95, 07:00", "Frühsport") + listed("Mi 15.03.95, 20:00", "Kino") +
                            kClosing);
}

TEST_F(Listing, CountsAppointmentsBeyondTheListedOnesToPlaceBirthdays) {
  std::string ter;
  for (int day = 16; day <= 25; ++day) ter += dos_lines({appointment("9503" + std::to_string(day) + "1200", "T")});
  calendar.write("KALMERIX.TER", ter);
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0323", "Zwischen acht und neun")}));
  std::string expected = heading("Mi 15.03.95");
  const char* weekdays[] = {"Do", "Fr", "Sa", "So", "Mo", "Di"};
  for (int i = 0; i < 6; ++i)
    expected += listed(std::string(weekdays[i]) + " " + std::to_string(16 + i) + ".03.95, 12:00", "T");
  expected += listed_birthday("23.03", "Zwischen acht und neun") + kClosing;
  EXPECT_EQ(list().out, expected);
}

TEST_F(Listing, TakesItsCountFromTheOptionAndSixOtherwise) {
  std::string ter;
  for (int day = 16; day <= 27; ++day) ter += dos_lines({appointment("9503" + std::to_string(day) + "1200", "T")});
  calendar.write("KALMERIX.TER", ter);
  auto entries = [](const std::string& out) {
    std::size_t n = 0;
    for (std::size_t at = out.find(", 12:00 h: "); at != std::string::npos; at = out.find(", 12:00 h: ", at + 1)) ++n;
    return n;
  };
  const std::pair<std::string, std::size_t> cases[] = {{"/L", 6},    {"/L0", 6}, {"/L-3", 6}, {"/Lx", 6},
                                                       {"-l10", 10}, {"/L3", 3}, {"xL99", 12}};
  for (const auto& [option, count] : cases) {
    const auto r = list({option});
    EXPECT_EQ(r.exit_code, 105) << option;
    EXPECT_EQ(entries(r.out), count) << option;
  }
}

TEST_F(Listing, PassedBirthdaysFollowTheAppointmentsUpToTheirDayNextYear) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("9503201000", "A"), appointment("9504011000", "B"),
                                            appointment("9505011000", "C"), appointment("9602011000", "D")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0105", "Anna"), birthday("0210", "Bert")}));
  EXPECT_EQ(list({"/L3"}).out, heading("Mi 15.03.95") + listed("Mo 20.03.95, 10:00", "A") +
                                   listed("Sa 01.04.95, 10:00", "B") + listed("Mo 01.05.95, 10:00", "C") +
                                   listed_birthday("05.01", "Anna") + listed_birthday("10.02", "Bert") + kClosing);
}

TEST_F(Listing, FewBirthdaysAreEachListedOnce) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("9512311000", "Silvester")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0101", "Anna"), birthday("0401", "Bert")}));
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + listed_birthday("01.04", "Bert") +
                            listed("So 31.12.95, 10:00", "Silvester") + listed_birthday("01.01", "Anna") + kClosing);
}

// Files from the original hold years 00..50 before 51..99 (text order); "from today on" means the
// date, so the old 1990s lines are past in 2003 and the birthdays fall into their real place.
TEST_F(Listing, SelectsAndPlacesByTheFullDateAcrossTheCentury) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("0305091200", "Vorgestern"), appointment("0305101900", "Heute"),
                                            appointment("0306011000", "Juni"), appointment("9512241800", "1995")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0520", "Mai")}));
  EXPECT_EQ(list({"/L"}, "2003-05-10 08:00:00").out, heading("Sa 10.05.03") + listed("Sa 10.05.03, 19:00", "Heute") +
                                                         listed_birthday("20.05", "Mai") +
                                                         listed("So 01.06.03, 10:00", "Juni") + kClosing);
}

// In the last days of 1999 the lines of 2000 are coming too; the listing follows the file, which
// holds them first, and places a birthday of January 2000 by its full date.
TEST_F(Listing, InDecember1999TheLinesOf2000AreComingAndComeFirstAsInTheFile) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("0001101000", "Januar"), appointment("9912221000", "Dezember"),
                                            appointment("9912300900", "Silvester")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0105", "Anna")}));
  EXPECT_EQ(list({"/L"}, "1999-12-20 08:00:00").out,
            heading("Mo 20.12.99") + listed_birthday("05.01", "Anna") + listed("Mo 10.01.00, 10:00", "Januar") +
                listed("Mi 22.12.99, 10:00", "Dezember") + listed("Do 30.12.99, 09:00", "Silvester") + kClosing);
}

TEST_F(Listing, TakesTheBirthdayColorFromTheConfigurationFile) {
  calendar.write("KALMERIX.TER", dos_lines({}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0401", "Bert")}));
  const std::pair<std::string, std::string> cases[] = {
      {"BATCHCOL=$[1;33m", "\x1b[1;33m"},
      {"PRINTER=LPT2\r\nBATCHCOL=$[1;31m\r\nBATCHCOL=$[1;32m", "\x1b[1;31m"},
      {"BATCHCOL=\t[1;33m", "\x1b[1;33m"},                       // a tab keeps the default's ESC in its place
      {"BATCHCOL=", "\x1b"},                                     // the line end keeps the default's first character
      {"BATCHCOL=$[0;1;4;5;7;33;44mXYZ", "\x1b[0;1;4;5;7;33;"},  // room for 15 characters
      {"SEITENLAENGE=60", kCyan},
  };
  for (const auto& [config, color] : cases) {
    calendar.write("KALMERIX.CFG", config + "\r\n");
    EXPECT_EQ(list().out, heading("Mi 15.03.95") + listed_birthday("01.04", "Bert", color) + kClosing) << config;
  }
}

TEST_F(Listing, WritesTheTextWithoutControlCharactersAndTrailingBlanks) {
  const std::string text = "Mit  zwei\x01 Blanks\x0e und \xff" + std::string(20, ' ') + "x y" + std::string(8, ' ') +
                           "z z" + std::string(8, ' ');
  ASSERT_EQ(text.size(), 66u);
  calendar.write("KALMERIX.TER", "9503161000" + text + "\r\n" + "9503170900\r\n" + "950317090\r\n");
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + "\n Do 16.03.95, 10:00 h: Mit  zwei Blanks und " +
                            std::string(20, ' ') + "x y" + std::string(5, ' ') + "zz" +
                            "\n Fr 17.03.95, 09:00 h: " + kClosing);
}

// Colours written into a text reach the terminal; other escape sequences (a clipboard write, a
// window title) and bells do not, neither from appointments nor from birthdays.
TEST_F(Listing, TextsKeepTheirColoursButNoOtherTerminalCommands) {
  const std::string text = "Zahnarzt \x1b]52;c;ZWNobyBoaQ==\a\x1b[1;31mjetzt\x1b[0m\a \x1b]0;Titel\x1b\\!";
  calendar.write("KALMERIX.TER", "9503161000" + text + std::string(66 - text.size(), ' ') + "\r\n");
  const std::string name = "Oma \x1b]0;Titel\a\x1b[32mgr\x81n\x1b[0m\a\x1b]52;c;eA==\x1b\\";
  calendar.write("KALMERIX.GEB", "0320" + name + std::string(50 - name.size(), ' ') + "\r\n");
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + "\n Do 16.03.95, 10:00 h: Zahnarzt \x1b[1;31mjetzt\x1b[0m !" + kCyan +
                            "\n    20.03. Geburtstag: Oma \x1b[32mgrün\x1b[0m" + std::string(9, ' ') + kReset +
                            kClosing);
}

TEST_F(Listing, SkipsWhatIsNoAppointmentAndNeverChangesTheFiles) {
  using namespace std::string_literals;
  const std::string ter =
      "\r\n"
      "Einkaufsliste\r\n"
      "9503x61000 fifth character no digit\r\n"
      "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\xfe\r\n"s +
      "9503161000" + std::string(90, 'L') + "\r\n" +  // 100 characters: 78 + 22
      "9503180800Wochenende\r\n"
      "9503190800Ohne Zeilenende";
  const std::string geb = "Keine Ziffer\r\n" + birthday("0401", "Bert") + "\r\n";
  calendar.write("KALMERIX.TER", ter);
  calendar.write("KALMERIX.GEB", geb);
  const auto before = calendar.files();
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + "\n Do 16.03.95, 10:00 h: " + std::string(68, 'L') +
                            "\n Sa 18.03.95, 08:00 h: Wochenende" + "\n So 19.03.95, 08:00 h: Ohne Zeilenende" +
                            listed_birthday("01.04", "Bert") + kClosing);
  EXPECT_EQ(calendar.read("KALMERIX.TER"), ter);
  EXPECT_EQ(calendar.read("KALMERIX.GEB"), geb);
  EXPECT_EQ(calendar.files(), before);
}

TEST_F(Listing, ShortBirthdayLinesShowBlanksForWhatTheyLack) {
  calendar.write("KALMERIX.TER", "");
  calendar.write("KALMERIX.GEB", "04\r\n0401\r\n0402Eva");
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + kCyan + "\n      .04. Geburtstag: " + kReset + kCyan +
                            "\n    01.04. Geburtstag: " + kReset + kCyan + "\n    02.04. Geburtstag: Eva" + kReset +
                            kClosing);
}

TEST_F(Listing, KeepsBirthdaysBeyondThe500th) {
  std::string geb;
  for (int i = 0; i < 500; ++i) geb += birthday("0101", "Neujahr") + "\r\n";
  calendar.write("KALMERIX.GEB", geb + birthday("0320", "Danach") + "\r\n");
  calendar.write("KALMERIX.TER", "");
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + listed_birthday("20.03", "Danach") +
                            repeated(listed_birthday("01.01", "Neujahr"), 3) + kClosing);
}

TEST_F(Listing, EndsTheFileAtCtrlZ) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("9503161000", "Vorher")}) + "\x1a" +
                                     dos_lines({appointment("9503171000", "Danach")}));
  EXPECT_EQ(list().out, heading("Mi 15.03.95") + listed("Do 16.03.95, 10:00", "Vorher") + kClosing);
}

TEST_F(Listing, AnEmptyOrMissingBirthdayFileGivesNoBirthdays) {
  calendar.write("KALMERIX.TER", dos_lines({appointment("9503161000", "T")}));
  const std::string expected = heading("Mi 15.03.95") + listed("Do 16.03.95, 10:00", "T") + kClosing;
  EXPECT_EQ(list().out, expected);
  EXPECT_FALSE(fs::exists(calendar.file("KALMERIX.GEB")));
  calendar.write("KALMERIX.GEB", "");
  EXPECT_EQ(list().out, expected);
  fs::remove(calendar.file("KALMERIX.GEB"));
  fs::create_directory(calendar.file("KALMERIX.GEB"));
  EXPECT_EQ(list().out, expected);
}

TEST_F(Listing, AnUnreadableAppointmentFileIsError215AndCreatesNothing) {
  const std::string message =
      "\nFehler 215: Die Datei " + calendar.file("KALMERIX.TER").string() + " kann nicht gelesen werden!\a\n";
  auto r = list();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, message);
  EXPECT_EQ(calendar.files(), (std::vector<std::string>{"KALMERIX.EXE", "KALMERIX.HLP"}));
  fs::create_directory(calendar.file("KALMERIX.TER"));
  r = list();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, message);
}

TEST_F(Listing, AnEmptyAppointmentFileWithBirthdaysListsTheBirthdays) {
  calendar.write("KALMERIX.TER", "");
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0301", "Vorbei"), birthday("0320", "Bald")}));
  EXPECT_EQ(list().out,
            heading("Mi 15.03.95") + listed_birthday("20.03", "Bald") + listed_birthday("01.03", "Vorbei") + kClosing);
}

}  // namespace
