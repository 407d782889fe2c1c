// The calendar's command line: options left to right, their texts and exit codes, the name check,
// the data and help files at start-up.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "calendar/command_line/startup.hpp"
#include "tests/calendar/calendar_files.hpp"

namespace {

using namespace calendar_test;

// The full help text as the tests expect it, in UTF-8. It is compared as a whole with what the
// program prints, so the leading newline, the blanks at the ends of some lines and the final
// newline all count.
const std::string kUsage =
    // clang-format off
    "\nKALMERIX 3.60 ─ Kleines Terminkalenderprogramm. ─ Portierung für Linux-Terminals."
    "\nGeschrieben in C++20, übersetzt mit GCC, gebaut mit CMake und Ninja;"
    "\nBildschirm und Tastatur über ncursesw, Ton über ALSA."
    "\n"
    "\nAufrufsyntax: "
    "\n     KALMERIX [Optionen]  "
    "\nZulässige Optionen:"
    "\n     /B  ...........  Ausgabe über BIOS-Funktionen"
    "\n     /C  ...........  führt Checksumme durch (Virentest)"
    "\n     /Fxx  .........  alternative Farbwahl Nr. xx [1..3]"
    "\n     /H oder /?  ...  diese Hilfe"
    "\n     /K mm jj  .....  nur Anzeigen des Monatskalenders         "
    "\n     /Lxx  .........  nur Auflisten der nächsten xx Termine und (maximal)"
    "\n                      der nächsten vier Geburtstage [Default ist 6]"
    "\n     /M  ...........  mit Maus-Unterstützung"
    "\n     /Pxxx  ........  Druckausgabe geht nach xxx (statt LPT1)"
    "\n     /S  ...........  Schwarzweiß-Bildschirm"
    "\n     /V  ...........  Anzeige der Versionsnummer"
    // clang-format on
    "\n";

// The rejected argument is repeated between the quotes exactly as it was given, with its first
// character and its case unchanged.
std::string invalid(const std::string& arg) {
  return "\nKALMERIX 3.60: Fehler 101: ungültige Option \"" + arg + "\"; Option \"/?\" für Hilfe.\n";
}

// The size is read from the installed copy when this is called, so the file must still be there
// under this path. A rebuilt program of another size needs no change here.
std::string version_line(const fs::path& program) {
  return "\nKALMERIX 3.60 3.60.70 vom 05.02.92  [" + std::to_string(fs::file_size(program)) + " Bytes]\n";
}

// GoogleTest builds a new fixture object for each test, so data files that one test leaves behind
// are not seen by the next. Several runs inside one test do share the directory.
class CommandLine : public ::testing::Test {
 protected:
  InstalledCalendar calendar;
};

TEST_F(CommandLine, UsageForHAndQuestionMarkInAnyCaseAndWithAnyFirstCharacter) {
  // The first character is not examined: a slash, a dash and even an x introduce the same option,
  // and the letter counts in either case.
  for (const std::string option : {"/?", "/H", "-h", "xH"}) {
    const auto r = calendar.run({option});
    EXPECT_EQ(r.exit_code, 102) << option;
    EXPECT_EQ(r.out, kUsage) << option;
  }
}

TEST_F(CommandLine, VersionLineGivesTheSizeOfTheProgramFile) {
  const auto r = calendar.run({"/v"});
  EXPECT_EQ(r.exit_code, 103);
  EXPECT_EQ(r.out, version_line(calendar.program()));
}

TEST_F(CommandLine, DiagnosticListingNamesTheFilesAndTheDateAndTime) {
  const auto r = calendar.run({"/@@"}, "1992-02-05 09:07:00");
  // A process exit status keeps the low eight bits, so 999 = 3 * 256 + 231 arrives as 231.
  EXPECT_EQ(r.exit_code, 999 & 0xFF);
  // The program prints the directory and the file name joined, so the separator belongs to the
  // expected prefix.
  const auto dir = calendar.dir().string() + "/";
  // The day has no leading zero (5 Feb 92) while the hour and minute have one (09:07), which is
  // why the faked time has one-digit values in these places.
  EXPECT_EQ(r.out,
            "\n══ KALMERIX 3.60  3.60.70 vom 05.02.92 ══ 5 Feb 92 ═ 09:07 ══"
            "\n  Farbdatei:           " +
                dir + "KALMERIX.FAR" + "\n  Konfigurationsdatei: " + dir + "KALMERIX.CFG" +
                "\n  Geburtstagsdatei:    " + dir + "KALMERIX.GEB" + "\n  Hilfsdatei:          " + dir +
                "KALMERIX.HLP" + "\n  Terminkalenderdatei: " + dir + "KALMERIX.TER" + "\n");
}

TEST_F(CommandLine, InvalidOptions) {
  // Exactly two @ signs give the listing, so one, three, or one followed by a letter are refused.
  // A lone x or dash has nothing after the first character to name an option. The umlaut takes two
  // bytes in UTF-8 and must come back whole in the message.
  for (const std::string option : {"/Q", "/@", "/@@@", "/@x", "x", "-", "/ä"}) {
    const auto r = calendar.run({option});
    EXPECT_EQ(r.exit_code, 101) << option;
    EXPECT_EQ(r.out, invalid(option)) << option;
  }
}

TEST_F(CommandLine, OptionsAreReadLeftToRightUntilOneEndsTheProgram) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  const std::string version = version_line(calendar.program());
  // In the first two rows /V ends the run whatever stands next to it: /M before it is accepted
  // silently, and /Q after it is not reached. With the order turned round, /Q is reported and /V
  // is not reached. In the last row /F is accepted without a number, and /K fails because it has a
  // month but no year.
  const Case cases[] = {
      {{"/M", "/V"}, 103, version},
      {{"/V", "/Q"}, 103, version},
      {{"/Q", "/V"}, 101, invalid("/Q")},
      {{"/S", "/B", "/F2", "/Plpt2", "/?"}, 102, kUsage},
      {{"/F", "/K", "3"}, 106, "\nFehlerhafter Aufruf der /K-Option!\n"},
  };
  for (const auto& c : cases) {
    const auto r = calendar.run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
  // Each of these runs ended while the options were being read, before the step that creates
  // missing data files, so the directory still holds just what was installed.
  EXPECT_EQ(calendar.files(), (std::vector<std::string>{"KALMERIX.EXE", "KALMERIX.HLP"}));
}

TEST_F(CommandLine, ACopyUnderAnotherNameStopsBeforeTouchingAnyFile) {
  const auto copy = calendar.dir() / "CAL.EXE";
  // After the rename calendar.program() names a file that is gone. The runs below therefore start
  // the copy directly and set the working directory themselves instead of using calendar.run.
  fs::rename(calendar.program(), copy);
  testsupport::RunOptions options;
  options.cwd = calendar.dir();
  // With no arguments the program would go on to the data files, and with /L it would list
  // appointments. Both must end with 99, which puts the name check ahead of either path.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/L"}}) {
    const auto r = testsupport::run_program(copy, args, options);
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.out, "\n\aFehler: Die Programmdatei heißt nicht KALMERIX.EXE!\n");
  }
  // Neither KALMERIX.GEB nor KALMERIX.TER has appeared, so the name check also comes before the
  // creation of data files.
  EXPECT_EQ(calendar.files(), (std::vector<std::string>{"CAL.EXE", "KALMERIX.HLP"}));
}

TEST_F(CommandLine, ALinkToTheProgramFileFindsTheFilesBesideTheProgramFile) {
  testsupport::ScratchDir elsewhere;
  // Both the link and the working directory lie outside the installation. The appointment can be
  // found only if the program follows the link to its real file and looks there.
  fs::create_symlink(calendar.program(), elsewhere / "kalmerix");
  calendar.write("KALMERIX.TER", dos_lines({appointment("9503161000", "T")}));
  testsupport::RunOptions options;
  options.cwd = elsewhere.path();
  options.faketime = "1995-03-15 10:30:00";
  const auto r = testsupport::run_program(elsewhere / "kalmerix", {"/L"}, options);
  EXPECT_EQ(r.exit_code, 105);
  // The key 9503161000 reads as 16 March 1995, 10:00, a Thursday (Do), and lies about a day after
  // the faked time, so it counts as a coming appointment.
  EXPECT_NE(r.out.find("Do 16.03.95, 10:00 h: T"), std::string::npos);
}

TEST(CommandLinePaths, LongPathsAreNotCut) {
  testsupport::ScratchDir scratch;
  // The two names add 221 characters with the separator between them, while each name stays below
  // the 255 bytes that Linux file systems commonly allow for one component.
  const auto deep = scratch / (std::string(120, 'x') + "/" + std::string(100, 'y'));
  fs::create_directories(deep);
  const auto program = testsupport::install_program_copy(deep, "KALMERIX.EXE", "KALMERIX.EXE");
  testsupport::write_file(deep / "KALMERIX.TER", dos_lines({appointment("9503161000", "Tief")}));
  testsupport::RunOptions options;
  options.cwd = deep;
  options.faketime = "1995-03-15 10:30:00";
  // The newline in the search text matters: it shows that the path is complete up to the end of
  // its line, not merely that a part of it was printed.
  EXPECT_NE(testsupport::run_program(program, {"/@@"}, options).out.find((deep / "KALMERIX.TER").string() + "\n"),
            std::string::npos);
  EXPECT_NE(testsupport::run_program(program, {"/L"}, options).out.find("h: Tief"), std::string::npos);
}

// Past the options and the files the full-screen calendar starts (here without a terminal).
TEST_F(CommandLine, WithoutOptionsCreatesTheMissingDataFilesWithOneEmptyLine) {
  // An empty file counts as present and has to stay empty, while the birthday file is missing and
  // has to be created. One run thus covers both cases.
  calendar.write("KALMERIX.TER", "");
  const auto r = calendar.run({"/M", "/S"});
  EXPECT_EQ(r.out.find("Fehler"), std::string::npos) << r.out;
  EXPECT_EQ(calendar.read("KALMERIX.GEB"), "\r\n");
  EXPECT_EQ(calendar.read("KALMERIX.TER"), "");
}

TEST_F(CommandLine, AMissingHelpFileStopsAfterTheDataFilesAreCreated) {
  fs::remove(calendar.file("KALMERIX.HLP"));
  const auto r = calendar.run({});
  EXPECT_EQ(r.exit_code, 130);
  // Here the bell comes before a closing newline. The messages of error 201 end with the bell and
  // have no newline after it.
  EXPECT_EQ(r.out,
            "\nFehler 130: Die Datei " + calendar.file("KALMERIX.HLP").string() + " kann nicht gelesen werden!\a\n");
  // Both files exist although the run failed, so they are created before the help file is tested.
  // Moving the help check forward would break this.
  EXPECT_EQ(calendar.read("KALMERIX.GEB"), "\r\n");
  EXPECT_EQ(calendar.read("KALMERIX.TER"), "\r\n");
}

TEST_F(CommandLine, ADataFileThatCannotBeCreatedIsError201) {
  // The link points into a directory that does not exist, so creating the file fails for every
  // user. Taking away write permission would not stop a run as root.
  fs::create_symlink(calendar.dir() / "missing" / "KALMERIX.GEB", calendar.file("KALMERIX.GEB"));
  const auto r = calendar.run({});
  EXPECT_EQ(r.exit_code, 201);
  EXPECT_EQ(r.out,
            "\nFehler 201: Die Datei " + calendar.file("KALMERIX.GEB").string() + " kann nicht angelegt werden!\a");
  // The birthday file is handled before the appointment file, and the first failure ends the
  // program, so the second one is not created.
  EXPECT_FALSE(fs::exists(calendar.file("KALMERIX.TER")));
}

TEST_F(CommandLine, ADirectoryInPlaceOfADataFileIsError201) {
  // A directory under the right name exists but cannot serve as the file. Mere existence is
  // therefore not enough for start-up, and the directory must survive the failed attempt.
  fs::create_directory(calendar.file("KALMERIX.TER"));
  const auto r = calendar.run({});
  EXPECT_EQ(r.exit_code, 201);
  EXPECT_EQ(r.out,
            "\nFehler 201: Die Datei " + calendar.file("KALMERIX.TER").string() + " kann nicht angelegt werden!\a");
  EXPECT_TRUE(fs::is_directory(calendar.file("KALMERIX.TER")));
}

// The settings the full-screen calendar starts with, from the files and the options.
class StartupSettings : public ::testing::Test {
 protected:
  StartupSettings() {
    program = dir / "KALMERIX.EXE";
    testsupport::write_file(program, "");
    testsupport::write_file(dir / "KALMERIX.HLP", "");
  }
  calendar::StartupOutcome start(const std::vector<std::string>& args) {
    calendar::StringTypedLines in;
    return calendar::start_up(args, {program, clock, out, in, 6});
  }
  testsupport::ScratchDir dir;
  fs::path program;
  platform::ManualClock clock{platform::DateTime{1995, 3, 15, 10, 30}};
  calendar::StringTextOut out;
};

TEST_F(StartupSettings, SwitchesAreOffUnlessTheirOptionsAreGiven) {
  auto s = start({}).session.settings;
  EXPECT_FALSE(s.mouse || s.black_and_white || s.bios_output);
  EXPECT_EQ(s.printer, "LPT1");
  EXPECT_EQ(s.page_length, 58);
  EXPECT_EQ(s.colors, calendar::default_colors());
  s = start({"/M", "-s", "xb"}).session.settings;
  EXPECT_TRUE(s.mouse && s.black_and_white && s.bios_output);
  // A third start without options follows one with three switches. No exit code means that the
  // program goes on to the full-screen calendar.
  const auto outcome = start({});
  EXPECT_FALSE(outcome.exit_code);
  EXPECT_EQ(outcome.session.files.appointments, dir / "KALMERIX.TER");
}

TEST_F(StartupSettings, ADosOlderThan3StopsFirst) {
  calendar::StringTypedLines in;
  const auto outcome = calendar::start_up({"/V"}, {dir / "CAL.EXE", clock, out, in, 2});
  EXPECT_EQ(outcome.exit_code, 104);
  EXPECT_EQ(platform::cp437_to_utf8(out.text),
            "\nKALMERIX 3.60\nFehler 104: Das Programm läuft leider erst ab DOS Version 3.0 !\n\a");
}

TEST_F(StartupSettings, PrinterOptionCapitalisesOnlyDeviceNames) {
  testsupport::write_file(dir / "KALMERIX.CFG", "PRINTER=LPT3\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {"/Plpt2", "LPT2"},
      {"/Pprn", "PRN"},
      {"-pLpT1", "LPT1"},
      {"/P  drucker.txt", "drucker.txt"},
      {"/P/tmp/Druck", "/tmp/Druck"},
      {"/P", "LPT3"},
      {"/Plpt9", "lpt9"},
      {"/Pprn:", "PRN:"},
      {"/Pdrück2.txt", "drück2.txt"},
  };
  for (const auto& [option, printer] : cases) EXPECT_EQ(start({option}).session.settings.printer, printer) << option;
}

TEST_F(StartupSettings, ColorOptionChoosesASetOverTheColorFile) {
  auto stored = calendar::color_set(3);
  stored.slots[0] = 0x1E;
  ASSERT_TRUE(calendar::write_color_file(dir / "KALMERIX.FAR", stored, platform::FileGuard()));
  EXPECT_EQ(start({}).session.settings.colors, stored);
  const std::pair<std::string, calendar::ColorSet> cases[] = {
      {"/F", calendar::color_set(1)},      {"/F12", calendar::color_set(1)},    {"/Fx", calendar::color_set(1)},
      {"/F0", calendar::default_colors()}, {"/F7", calendar::default_colors()}, {"/F2", calendar::color_set(2)},
      {"-f3", calendar::color_set(3)},
  };
  for (const auto& [option, colors] : cases) EXPECT_EQ(start({option}).session.settings.colors, colors) << option;
}

TEST_F(StartupSettings, ConfigurationFileValues) {
  const std::pair<std::string, std::pair<std::string, int>> cases[] = {
      {"PRINTER=LPT2\r\nSEITENLAENGE=66\r\n", {"LPT2", 66}},
      {"SEITENLAENGE=5\r\n", {"LPT1", 10}},
      {"SEITENLAENGE=abc\r\n", {"LPT1", 10}},
      {"SEITENLAENGE=99999999999\r\n", {"LPT1", 32767}},
      {"PRINTER=  lpt2  \r\n", {"LPT2", 58}},
      {"  PRINTER=LPT2\r\n", {"R=LPT2", 58}},
      {"PRINTER=A\r\nPRINTER=B\r\n", {"B", 58}},
      {"printer=x\r\nSeitenlaenge=20\r\n", {"LPT1", 58}},
      {"PRINTER=LPT2", {"LPT2", 58}},
      {std::string("\x00\xff\x1a PRINTER=x", 13), {"LPT1", 58}},
      {"PRINTER=" + std::string(100, 'p') + "\r\n", {std::string(70, 'p'), 58}},
      // A file from the DOS version is code page 437, one written here UTF-8; 70 characters
      // either way, the rest of the line being a piece of its own.
      {"PRINTER=dr\x81"
       "ck.txt\r\n",
       {"drück.txt", 58}},
      {"PRINTER=drück.txt\r\n", {"drück.txt", 58}},
      {"PRINTER=" + calendar_test::repeated("ü", 75) + "\r\n", {calendar_test::repeated("ü", 70), 58}},
      {"PRINTER=" + std::string(75, '\x81') + "\r\n", {calendar_test::repeated("ü", 70), 58}},
      {"PRINTER=€uro.txt\r\n", {"?uro.txt", 58}},
  };
  for (const auto& [config, expected] : cases) {
    testsupport::write_file(dir / "KALMERIX.CFG", config);
    const auto s = start({}).session.settings;
    EXPECT_EQ(s.printer, expected.first) << config;
    EXPECT_EQ(s.page_length, expected.second) << config;
    EXPECT_EQ(testsupport::read_file(dir / "KALMERIX.CFG"), config);
  }
}

}  // namespace
