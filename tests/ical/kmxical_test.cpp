// kmxical as a user runs it: the program file in a directory with the data files beside it,
// the time zone set explicitly, whole data files compared byte for byte.

#include <gtest/gtest.h>
#include <sys/file.h>

#include <string>
#include <thread>
#include <vector>

#include "calendar/data/store.hpp"
#include "platform/files/unique_fd.hpp"
#include "tests/support/run_program.hpp"

#include <fcntl.h>

namespace {

using testsupport::read_file;
using testsupport::RunResult;
using testsupport::ScratchDir;
using testsupport::write_file;

std::string appt(const std::string& key, const std::string& text) {
  return key + text + std::string(66 - text.size(), ' ');
}
std::string bday(const std::string& key, const std::string& text) {
  return key + text + std::string(50 - text.size(), ' ');
}

std::string dos(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// An iCalendar text from content lines, CR LF between them.
std::string ics(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class Kmxical : public ::testing::Test {
 protected:
  Kmxical() {
    program_ = testsupport::install_program_copy(dir_.path(), "KMXICAL.EXE", "KMXICAL.EXE");
    write_file(dir_ / "KALMERIX.TER", "");
    write_file(dir_ / "KALMERIX.GEB", "");
  }

  RunResult run(const std::vector<std::string>& args, const std::string& zone = "Europe/Berlin") {
    testsupport::RunOptions options;
    options.cwd = dir_.path();
    options.env["TZ"] = zone;
    options.faketime = "2027-01-04 12:00:00";
    return testsupport::run_program(program_, args, options);
  }

  RunResult import_text(const std::string& text, const std::vector<std::string>& extra = {}) {
    write_file(dir_ / "in.ics", text);
    std::vector<std::string> args{"import"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("in.ics");
    return run(args);
  }

  std::string appointments() { return read_file(dir_ / "KALMERIX.TER"); }
  std::string birthdays() { return read_file(dir_ / "KALMERIX.GEB"); }

  ScratchDir dir_;
  std::filesystem::path program_;
};

TEST_F(Kmxical, RoundTripGivesTheSameDataFilesByteForByte) {
  const std::string ter = dos({appt("0102051200", "Neujahrsempfang"), appt("0503270215", "Sommerzeit: Uhr vor"),
                               appt("9503150930", "Zahnarzt"), appt("9503150930", "Zahnarzt"),
                               appt("9612241800", "Bescherung \x84\x94\x81\xe1 \x9b 50%")});
  const std::string geb = dos({bday("0229", "Schaltjahrkind"), bday("1224", "Christkind \x8e")});
  write_file(dir_ / "KALMERIX.TER", ter);
  write_file(dir_ / "KALMERIX.GEB", geb);
  const RunResult exported = run({"export", "out.ics"});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  write_file(dir_ / "KALMERIX.TER", "");
  write_file(dir_ / "KALMERIX.GEB", "");
  const RunResult imported = run({"import", "out.ics"});
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(appointments(), ter);
  EXPECT_EQ(birthdays(), geb);
  // A second import finds every line there already.
  EXPECT_EQ(run({"import", "out.ics"}).exit_code, 0);
  EXPECT_EQ(appointments(), ter);
  EXPECT_EQ(birthdays(), geb);
}

TEST_F(Kmxical, ExportShowsTheLocalZoneAndCountsOtherLines) {
  write_file(dir_ / "KALMERIX.TER", dos({"", appt("9503150930", "Zahnarzt   "), "kaputt"}));
  const RunResult r = run({"export"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("TZID:Europe/Berlin\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("DTSTART;TZID=Europe/Berlin:19950315T093000\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("DURATION:PT30M\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("SUMMARY:Zahnarzt\r\n"), std::string::npos);
  EXPECT_NE(r.err.find("2 andere Zeilen"), std::string::npos) << r.err;
}

struct ImportCase {
  const char* name;
  std::vector<std::string> ics;
  std::vector<std::string> appointments;
  std::vector<std::string> birthdays;
};

const std::string kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Beispiel//DE";

// Events as the standard's own examples write them, each with the lines it must give.
const std::vector<ImportCase> kImportCases = {
    {"folded summary, UTC",
     {kHead, "BEGIN:VEVENT", "UID:19970901T130000Z-123401@example.com", "DTSTAMP:19970901T130000Z",
      "DTSTART:19970903T163000Z", "DTEND:19970903T190000Z", "SUMMARY:Annual Employee Review, lang", " er Text",
      "END:VEVENT", "END:VCALENDAR"},
     {appt("9709031830", "Annual Employee Review, langer Text")},
     {}},
    {"TZID with its VTIMEZONE",
     {kHead,
      "BEGIN:VTIMEZONE",
      "TZID:America/New_York",
      "BEGIN:STANDARD",
      "DTSTART:19671029T020000",
      "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11",
      "TZOFFSETFROM:-0400",
      "TZOFFSETTO:-0500",
      "TZNAME:EST",
      "END:STANDARD",
      "BEGIN:DAYLIGHT",
      "DTSTART:19870405T020000",
      "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3",
      "TZOFFSETFROM:-0500",
      "TZOFFSETTO:-0400",
      "TZNAME:EDT",
      "END:DAYLIGHT",
      "END:VTIMEZONE",
      "BEGIN:VEVENT",
      "UID:tz@example.com",
      "DTSTAMP:19980309T231000Z",
      "DTSTART;TZID=America/New_York:19980312T083000",
      "SUMMARY:Treffen",
      "END:VEVENT",
      "END:VCALENDAR"},
     {appt("9803121330", "Treffen")},  // daylight time by the file's own rules
     {}},
    {"all-day yearly is a birthday",
     {kHead, "BEGIN:VEVENT", "UID:19970901T130000Z-123403@example.com", "DTSTAMP:19970901T130000Z",
      "DTSTART;VALUE=DATE:19971102", "SUMMARY:Our Blissful Anniversary", "RRULE:FREQ=YEARLY", "END:VEVENT",
      "END:VCALENDAR"},
     {},
     {bday("1102", "Our Blissful Anniversary")}},
    {"weekly rule, occurrences in the window only",
     {kHead, "BEGIN:VEVENT", "UID:w@example.com", "DTSTAMP:20270101T000000Z",
      "DTSTART;TZID=Europe/Berlin:20261221T100000", "RRULE:FREQ=WEEKLY;COUNT=6",
      "EXDATE;TZID=Europe/Berlin:20270111T100000", "SUMMARY:Chor", "END:VEVENT", "END:VCALENDAR"},
     {appt("2701041000", "Chor"), appt("2701181000", "Chor"), appt("2701251000", "Chor")},
     {}},
    {"line breaks, other scripts and a long summary",
     {kHead, "BEGIN:VEVENT", "UID:s@example.com", "DTSTAMP:20270101T000000Z", "DTSTART:20270105T090000",
      "SUMMARY:Grüße\\nan Ελένη und 李 – danach ein sehr langer Text der über das Feld hinausgeht xyz", "END:VEVENT",
      "END:VCALENDAR"},
     {appt("2701050900",
           "Gr\x81\xe1"
           "e an ????? und ? ? danach ein sehr langer Text der \x81"
           "ber das Fe")},
     {}},
    {"outside 1951..2050 is left out",
     {kHead, "BEGIN:VEVENT", "UID:o@example.com", "DTSTAMP:20270101T000000Z", "DTSTART:19491231T120000", "SUMMARY:Alt",
      "END:VEVENT", "BEGIN:VEVENT", "UID:p@example.com", "DTSTAMP:20270101T000000Z", "DTSTART;VALUE=DATE:20510101",
      "SUMMARY:Neu", "END:VEVENT", "END:VCALENDAR"},
     {},
     {}},
};

TEST_F(Kmxical, EventsOfTheStandardsExamplesImportAsTheTableSays) {
  for (const ImportCase& c : kImportCases) {
    SCOPED_TRACE(c.name);
    write_file(dir_ / "KALMERIX.TER", "");
    write_file(dir_ / "KALMERIX.GEB", "");
    const RunResult r = import_text(ics(c.ics));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(appointments(), dos(c.appointments)) << r.err;
    EXPECT_EQ(birthdays(), dos(c.birthdays));
  }
}

TEST_F(Kmxical, LfLineEndsAndLfFoldingReadLikeCrLf) {
  std::string text = ics({kHead, "BEGIN:VEVENT", "UID:lf", "DTSTART:20270105T090000", "SUMMARY:Zahn", " arzt",
                          "END:VEVENT", "END:VCALENDAR"});
  std::erase(text, '\r');
  ASSERT_EQ(import_text(text).exit_code, 0);
  EXPECT_EQ(appointments(), dos({appt("2701050900", "Zahnarzt")}));
}

// A pipe cannot be read twice: what comes through it is imported as a file would be.
TEST_F(Kmxical, ImportsFromAPipe) {
  testsupport::RunOptions options;
  options.cwd = dir_.path();
  options.env["TZ"] = "Europe/Berlin";
  options.faketime = "2027-01-04 12:00:00";
  options.input = ics({kHead, "BEGIN:VEVENT", "UID:pipe", "DTSTART:20270105T090000", "SUMMARY:Zahnarzt", "END:VEVENT",
                       "END:VCALENDAR"});
  ASSERT_EQ(testsupport::run_program(program_, {"import", "/dev/stdin"}, options).exit_code, 0);
  EXPECT_EQ(appointments(), dos({appt("2701050900", "Zahnarzt")}));
}

// A file laid out as a widely used desktop exporter writes them: calendar name, alarms,
// a zone of its own, lines folded at 75 octets.
TEST_F(Kmxical, ImportsAnExportersFile) {
  const std::string text = ics({"BEGIN:VCALENDAR",
                                "PRODID:-//Beispiel Kalender//DE",
                                "VERSION:2.0",
                                "CALSCALE:GREGORIAN",
                                "METHOD:PUBLISH",
                                "X-WR-CALNAME:Privat",
                                "X-WR-TIMEZONE:Europe/Berlin",
                                "BEGIN:VEVENT",
                                "DTSTART;TZID=Europe/Berlin:20270312T193000",
                                "DTEND;TZID=Europe/Berlin:20270312T220000",
                                "DTSTAMP:20270101T120000Z",
                                "UID:7kq3fh2m8s@beispiel.example",
                                "CREATED:20261230T101010Z",
                                "DESCRIPTION:Karten an der Abendkasse",
                                "LAST-MODIFIED:20261230T101010Z",
                                "LOCATION:Stadthalle",
                                "SEQUENCE:0",
                                "STATUS:CONFIRMED",
                                "SUMMARY:Konzert mit Freunden in der Stadthalle\\, danach Essen im Restaurant",
                                " am Markt",
                                "TRANSP:OPAQUE",
                                "BEGIN:VALARM",
                                "ACTION:DISPLAY",
                                "DESCRIPTION:This is an event reminder",
                                "TRIGGER:-P0DT0H30M0S",
                                "END:VALARM",
                                "END:VEVENT",
                                "END:VCALENDAR"});
  const RunResult r = import_text(text);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(appointments(),
            dos({appt("2703121930", "Konzert mit Freunden in der Stadthalle, danach Essen im Restaurant")}));
}

TEST_F(Kmxical, BadFilesAndArgumentsWriteNothing) {
  write_file(dir_ / "KALMERIX.TER", dos({appt("9503150930", "Zahnarzt")}));
  const std::string before = appointments();
  const struct {
    const char* name;
    std::string text;
    int exit_code;
    const char* message;
  } cases[] = {
      {"truncated", ics({kHead, "BEGIN:VEVENT", "UID:t", "DTSTART:20270105T090000", "SUMMARY:Halb"}), 2,
       "endet in VEVENT"},
      {"no iCalendar", "Termine\r\nMontag 9 Uhr\r\n", 2, "keine iCalendar"},
      {"END without BEGIN", ics({kHead, "END:VEVENT", "END:VCALENDAR"}), 2, "unpassendes END:VEVENT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = import_text(c.text);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(appointments(), before);
  }
  EXPECT_EQ(run({"import", "fehlt.ics"}).exit_code, 2);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"import"}, {"import", "--from", "31.02.2027", "in.ics"}, {"export", "a", "b"}, {"drucken"}}) {
    EXPECT_EQ(run(args).exit_code, 1);
  }
  EXPECT_EQ(appointments(), before);
}

TEST_F(Kmxical, AnEventInAnUnknownZoneIsNamedAndTheOthersImported) {
  const RunResult r = import_text(
      ics({kHead, "BEGIN:VEVENT", "UID:u1", "DTSTART;TZID=Mars/Olympus:20270105T090000", "SUMMARY:Rover", "END:VEVENT",
           "BEGIN:VEVENT", "UID:u2", "DTSTART:20270106T090000", "SUMMARY:Erde", "END:VEVENT", "END:VCALENDAR"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("Ereignis 1 (UID u1) \"Rover\": unbekannte Zeitzone Mars/Olympus"), std::string::npos) << r.err;
  EXPECT_EQ(appointments(), dos({appt("2701060900", "Erde")}));
}

TEST_F(Kmxical, ADataFileLockedByACalendarStopsTheImportWithNothingWritten) {
  write_file(dir_ / "in.ics", ics({kHead, "BEGIN:VEVENT", "UID:l", "DTSTART:20270105T090000", "SUMMARY:X", "END:VEVENT",
                                   "END:VCALENDAR"}));
  platform::UniqueFd held(::open((dir_ / "KALMERIX.TER").c_str(), O_RDONLY));
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
  const RunResult r = run({"import", "in.ics"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.err.find("gesperrt"), std::string::npos) << r.err;
  held.reset();
  EXPECT_EQ(appointments(), "");
}

TEST_F(Kmxical, AnImportWhileACalendarInsertsKeepsBoth) {
  std::vector<std::string> events{kHead};
  for (int i = 0; i < 200; ++i) {
    char key[16];
    (void)std::snprintf(key, sizeof key, "202702%02d%02d", 1 + i % 28, i % 24);
    events.insert(events.end(), {"BEGIN:VEVENT", "UID:c" + std::to_string(i),
                                 "DTSTART:2027" + std::string(key + 4, 4) + "T" + std::string(key + 8, 2) + "0000",
                                 "SUMMARY:Import " + std::to_string(i), "END:VEVENT"});
  }
  events.push_back("END:VCALENDAR");
  write_file(dir_ / "in.ics", ics(events));
  std::thread calendar_writer([&] {
    const calendar::RewritePlace place(dir_ / "$TEMP.KMX");
    for (int i = 0; i < 30; ++i) {
      EXPECT_EQ(
          calendar::sorted_insert(dir_ / "KALMERIX.TER", appt("2703010800", "Kalender " + std::to_string(i)), place),
          calendar::StoreStatus::ok);
    }
  });
  const RunResult r = run({"import", "in.ics"});
  calendar_writer.join();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string file = appointments();
  for (int i = 0; i < 30; ++i) EXPECT_NE(file.find("Kalender " + std::to_string(i) + " "), std::string::npos);
  for (int i = 0; i < 200; ++i) EXPECT_NE(file.find("Import " + std::to_string(i) + " "), std::string::npos);
}

TEST_F(Kmxical, HelpAndVersion) {
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("kmxical import"), std::string::npos);
  const RunResult version = run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "kmxical 1.0\n");
}

}  // namespace
