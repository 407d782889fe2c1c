// KMXMEMO as users start it: the real program file in a scratch directory with its appointment
// file, under a faked clock (libfaketime preloaded, so that the copy going to the background is
// not waited for), with a runtime directory of its own per test and no controlling terminal.
// Every copy that goes resident is removed again and must be gone as a process.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/unique_fd.hpp"
#include "platform/processes/process.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

// Walks PATH by hand and returns the first entry in which access() grants execution, or an empty
// string. For "/usr/bin:/bin" start goes 0, 9, 14 and the loop ends past the size of 13. An empty
// entry yields the bare name, looked up in the current directory.
std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    // find() gives npos behind the last colon; the minimum turns that into the end of the string,
    // so the last entry is tried as well and end + 1 cannot wrap to zero.
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// Compared byte for byte with the output, in UTF-8. The banner differs from the one in kInvalid in
// its dash and its spacing, so the two texts cannot share a constant.
const std::string kHelp =
    // clang-format off
    "\nKMXMEMO 1.07 ─ Residentes Erinnerungsprogramm.       Linux-Fassung\n"
    "\n"
    "Aufrufmöglichkeiten:      KMXMEMO [ /D | /? | std min ] \n"
    "\n"
    "   KMXMEMO  ......... sucht in der Terminkalenderdatei KALMERIX.TER, die in\n"
    "                      demselben Verzeichnis stehen muß wie KMXMEMO selbst,\n"
    "                      nach dem nächsten heute anstehenden Termin. Wird ein\n"
    "                      solcher gefunden, so installiert sich KMXMEMO im\n"
    "                      Arbeitsspeicher und erinnert zur entsprechenden Uhr-\n"
    "                      zeit an den Termin.\n"
    "\n"
    "   KMXMEMO std min .. erinnert um die angegebene Uhrzeit (std:min Uhr) mit\n"
    "                      einem Weckton und einer optischen Meldung.\n"
    "\n"
    "                      In beiden Fällen versucht KMXMEMO nach der Termin-\n"
    "                      erinnerung, sich selbst aus dem Speicher wieder zu\n"
    "                      entfernen. Dies kann jedoch nur gelingen, wenn nach\n"
    "                      KMXMEMO kein anderes residentes Programm geladen wurde.\n"
    "\n"
    "   KMXMEMO /D ....... deinstalliert KMXMEMO \"von Hand\".\n"
    // clang-format on
    "   KMXMEMO /? ....... zeigt diese Hilfe.\n";

const std::string kInvalid =
    // clang-format off
    "\nKMXMEMO 1.07 - Residentes Erinnerungsprogramm.   Linux-Fassung\n"
    "\n"
    "Ungültige(r) Parameter angegeben! KMXMEMO /? gibt Hilfe.\n"
    "Korrekter Aufruf: KMXMEMO [ /D | /? | stunde minuten].\n"
    // clang-format on
    "\n";

const std::string kRemoved = "\nKMXMEMO: Programm wurde aus dem Arbeitsspeicher entfernt.\n";
const std::string kNotLoaded = "\nKMXMEMO: Das Programm ist nicht resident geladen!\n";
const std::string kCannotRemove =
    "\nKMXMEMO: Das Programm kann nicht entfernt werden! Ein anderes Programm\n"
    "wurde darüber geladen.\n";
// Follows the announcement in the expected output, because the program announces the alarm before
// it tries to install itself. The text begins with a bell.
const std::string kAlreadyLoaded = "\a\nFehler: Das Programm ist bereits geladen!\n";
const std::string kNoAppointment = "\nKMXMEMO: Für heute liegt kein Termineintrag vor!\n";

// Takes the time as finished text, so that odd results such as "-01:30" can be expected too.
std::string time_announcement(const std::string& hh_mm) {
  return "\nKMXMEMO:  Um " + hh_mm +
         // clang-format off
         " Uhr wird an den fälligen Termin erinnert und das\n"
         "════════  Programm automatisch deinstalliert, sofern dies möglich ist.\n"
         "          Durch erneuten Aufruf mit dem Parameter /d kann das Programm wieder\n"
         "          aus dem Speicher entfernt werden, sofern kein anderes residentes\n"
         "          Programm darüber geladen wird (und die Alarmzeit noch nicht erreicht\n"
         // clang-format on
         "          wurde).\n";
}

// The text line brings its own line end. With the one added here the output closes with an empty
// line.
std::string appointment_announcement(const std::string& hh, const std::string& mm, const std::string& text_line) {
  return "\nKMXMEMO 1.07 wurde installiert.\nUm " + hh + ":" + mm + " Uhr wird an die folgende Eintragung erinnert:\n" +
         text_line + "\n";
}

// An appointment line as the calendar writes it: key, text padded to 66, CR LF.
std::string appointment(const std::string& key, const std::string& cp437_text) {
  // The text may have at most 66 bytes: the subtraction is unsigned, and a longer text would ask
  // for a huge padding and make the string constructor throw. With a ten-digit key a line has 10 +
  // 66 + 2 = 78 bytes.
  return key + cp437_text + std::string(66 - cp437_text.size(), ' ') + "\r\n";
}

class Kmxmemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Copies that go to the background become children of this test, so that their end can be
    // seen and they leave no zombies behind.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }

  void SetUp() override {
    preload_ = testsupport::faketime_library();
    setsid_ = find_in_path("setsid");
    // Without these two the clock could not be set or the terminal not be detached, so the tests
    // are skipped. TearDown still runs after a skip.
    if (preload_.empty() || setsid_.empty()) GTEST_SKIP() << "needs libfaketime and setsid";
    program_ = testsupport::install_program_copy(dir_.path(), "KMXMEMO.EXE", "KMXMEMO.EXE");
    fs::create_directory(run_dir_);
    // Sets exactly 0700 whatever the umask left, the mode that the XDG rules demand of a runtime
    // directory.
    fs::permissions(run_dir_, fs::perms::owner_all);
  }

  void TearDown() override {
    // Whatever a failed test left waiting goes now.
    const int pid = copy_pid();
    if (copy_waiting() && pid > 0) kill(pid, SIGKILL);
    if (pid > 0) wait_gone(pid);
    // The clock of the run that left the copy goes with the copy.
    if (pid > 0) testsupport::release_faked_clock_of(pid);
  }

  // Runs KMXMEMO with its clock set to `now` (libfaketime syntax, running on from there).
  RunResult run(const std::vector<std::string>& args, const std::string& now = "2024-03-15 09:00:00") {
    testsupport::RunOptions options;
    options.cwd = dir_.path();
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env = {{"KMX_SOUND", "off"},
                   {"LD_PRELOAD", preload_},
                   {"FAKETIME", "@" + now},
                   {"FAKETIME_DONT_RESET", "1"},
                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    options.unset_env = {"TMUX", "TMUX_PANE"};
    options.timeout = std::chrono::seconds(30);  // a start that hangs fails instead of blocking the tests
    if (home_env_.empty()) {
      options.env["XDG_RUNTIME_DIR"] = run_dir_.string();
    } else {
      options.env.insert(home_env_.begin(), home_env_.end());
      options.unset_env.push_back("XDG_RUNTIME_DIR");
      if (!home_env_.contains("XDG_STATE_HOME")) options.unset_env.push_back("XDG_STATE_HOME");
    }
    std::vector<std::string> argv = {program_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Without a controlling terminal, so that no alarm can reach the terminal the tests run in.
    return testsupport::run_program(setsid_, argv, options);
  }

  // Runs without a runtime directory from now on, with this environment for the home.
  void use_home(const std::map<std::string, std::string>& env, const fs::path& lock_dir) {
    // Both are set together because run() uses the environment and lock_file() the directory. The
    // caller has to name the directory the program should arrive at; it is not worked out here.
    home_env_ = env;
    lock_dir_ = lock_dir;
  }

  fs::path lock_file() const { return lock_dir_ / "kmxmmo107.lock"; }

  // Reads the leading number, so "999999\n" gives 999999, and gives 0 for an empty text. Callers
  // must check for a value above 0 before kill(), since process number 0 would address the test's
  // own process group.
  int copy_pid() const {
    const std::string text = testsupport::read_file(lock_file());
    return text.empty() ? 0 : std::stoi(text);
  }

  // Tries to take the lock without waiting; a refusal means that another process holds it. If the
  // attempt succeeds, closing the descriptor on return gives the lock back. A file that cannot be
  // opened counts as no copy.
  bool copy_waiting() const {
    const platform::UniqueFd fd(::open(lock_file().c_str(), O_RDONLY | O_CLOEXEC));
    return fd.valid() && flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
  }

  // Waits until the process has ended; true when it did within the time.
  static bool wait_gone(int pid, std::chrono::milliseconds within = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
      // waitpid() returns 0 while a child still runs and its number once it has ended, which also
      // clears the zombie. ECHILD means it is not a child of this process, or not yet or no longer
      // one; then kill() with signal 0 asks whether it exists at all.
      int status = 0;
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid || (got < 0 && errno == ECHILD && kill(pid, 0) != 0)) return true;
      // Checked after the look at the process, so that even a zero time limit gives one look.
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Removes the waiting copy by hand and makes sure no process of it is left.
  void remove_copy(const std::vector<std::string>& args = {"/D"}) {
    // Taken before the removal, because afterwards the file need not name the copy any more.
    const int pid = copy_pid();
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_GT(pid, 0);
    const RunResult removed = run(args);
    EXPECT_EQ(removed.out, kRemoved);
    EXPECT_EQ(removed.exit_code, 0);
    // The lock must be free as soon as the /D call returns, whereas the process gets a few seconds
    // to end.
    EXPECT_FALSE(copy_waiting());
    EXPECT_TRUE(wait_gone(pid));
  }

  void write_appointments(const std::string& bytes) { testsupport::write_file(dir_ / "KALMERIX.TER", bytes); }

  testsupport::ScratchDir dir_;
  // Members are initialised in the order of their declaration: dir_ has to stand before run_dir_,
  // and run_dir_ before lock_dir_.
  fs::path run_dir_ = dir_ / "run";
  fs::path lock_dir_ = run_dir_;
  std::map<std::string, std::string> home_env_;
  fs::path program_;
  std::string preload_;
  std::string setsid_;
};

TEST_F(Kmxmemo, HelpForEveryFormOfTheOption) {
  for (const std::string arg : {"/?", "-?", "/?x"}) {
    const RunResult r = run({arg});
    EXPECT_EQ(r.out, kHelp) << arg;
    EXPECT_EQ(r.exit_code, 0) << arg;
  }
}

TEST_F(Kmxmemo, InvalidCalls) {
  // The first element spells out its type so that the type of the list can be deduced; the bare
  // braces after it follow. One number or three arguments are invalid, since the time mode takes
  // exactly two.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/h"}, {"12"}, {"1", "2", "3"}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.out, kInvalid) << args.size();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(copy_waiting());
  }
}

// Having nothing to remove is reported but is not an error: the exit code stays 0.
TEST_F(Kmxmemo, RemovingWhenNoCopyWaits) {
  for (const std::string arg : {"/D", "/d"}) {
    const RunResult r = run({arg});
    EXPECT_EQ(r.out, kNotLoaded);
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST_F(Kmxmemo, TimeModeAnnouncesTheTimeWithRemaindersThatKeepTheirSign) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  };
  // Hours are taken modulo 24 and minutes modulo 60 with the sign of the dividend: 25 and 70 give
  // 1 and 10, while -1 stays -1 and is shown as "-01". Text that is no number counts as 0.
  for (const Case& c : {Case{{"25", "70"}, "01:10"}, Case{{"7", "5"}, "07:05"}, Case{{"-1", "30"}, "-01:30"},
                        Case{{"x", "y"}, "00:00"}}) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.out, time_announcement(c.shown));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(copy_waiting()) << c.shown;
    // Needed within the loop, since the next start would be refused while this copy waits.
    remove_copy();
  }
}

TEST_F(Kmxmemo, OnlyTheFirstTwoCharactersOfTheOptionCount) {
  ASSERT_EQ(run({"14", "30"}).exit_code, 0);
  // The second argument must not turn the call into a time: "/d" at the start decides before the
  // number of arguments does.
  remove_copy({"/dxyz", "12"});
}

TEST_F(Kmxmemo, ASecondStartIsRefusedAndTheFirstCopyKeepsItsAlarmTime) {
  // The clock runs ten times as fast: 10:15 comes three seconds after the start.
  ASSERT_EQ(run({"10", "15"}, "2024-03-15 10:14:30 x10").exit_code, 0);
  const int pid = copy_pid();
  const RunResult second = run({"11", "30"}, "2024-03-15 10:14:31 x10");
  // The refused start has announced its own 11:30 already when it finds the first copy.
  EXPECT_EQ(second.out, time_announcement("11:30") + kAlreadyLoaded);
  EXPECT_EQ(second.exit_code, 99);
  EXPECT_TRUE(copy_waiting());
  // The refused start must leave the number in the lock file alone, or a later /D would address
  // the wrong process.
  EXPECT_EQ(copy_pid(), pid);
  // Without a terminal the alarm is the tones alone; then the copy removes itself.
  EXPECT_TRUE(wait_gone(pid, std::chrono::seconds(15)));
  EXPECT_FALSE(copy_waiting());
}

TEST_F(Kmxmemo, AppointmentModeChoosesTodaysNextAppointmentAfterTheCurrentMinute) {
  // Each of the first three lines fails one condition: the day, the year, and the minute, which
  // must be later than the current 09:00. The byte \x81 is ü in code page 437 and comes out as
  // UTF-8.
  write_appointments(appointment("2403140930", "Gestern") + appointment("2303150930", "Voriges Jahr") +
                     appointment("2403150900", "Jetzt") + appointment("2403151430", "Zahnarzt Dr. M\x81ller") +
                     appointment("2403151600", "Danach"));
  const RunResult r = run({}, "2024-03-15 09:00:00");
  // The 19 characters of the text and 47 blanks make up the full width of 66; the padding is
  // printed too.
  EXPECT_EQ(r.out, appointment_announcement("14", "30", "Zahnarzt Dr. Müller" + std::string(47, ' ') + "\n"));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(copy_waiting());
  const RunResult second = run({}, "2024-03-15 09:00:10");
  // Ten seconds later it is still 09:00, so the second start picks the same line and prints the
  // same announcement before the refusal.
  EXPECT_EQ(second.out, r.out + kAlreadyLoaded);
  EXPECT_EQ(second.exit_code, 99);
  remove_copy();
}

TEST_F(Kmxmemo, AppointmentModeSkipsTheEmptyFirstLineOfANewFileAndOtherNonAppointments) {
  // None of the first three lines can be an appointment: they are empty, begin with a letter, or
  // are shorter than the ten digits of a key.
  write_appointments(
      "\r\n"
      "kein Termin\r\n"
      "24031\r\n" +
      appointment("2403151015", "Besprechung"));
  const RunResult r = run({}, "2024-03-15 10:00:00");
  EXPECT_EQ(r.out, appointment_announcement("10", "15", "Besprechung" + std::string(55, ' ') + "\n"));
  remove_copy();
}

TEST_F(Kmxmemo, AppointmentModeInTheYear2000MatchesYear00) {
  // The key holds two digits of the year, and 2000 modulo 100 is 0, which "00" must match.
  write_appointments(appointment("0005201100", "Jahrtausend"));
  const RunResult r = run({}, "2000-05-20 10:00:00");
  EXPECT_EQ(r.out, appointment_announcement("11", "00", "Jahrtausend" + std::string(55, ' ') + "\n"));
  remove_copy();
}

TEST_F(Kmxmemo, AppointmentModeWithNothingLeftForToday) {
  struct Case {
    std::string file;
    const char* what;
  };
  // At 09:00 neither 00:00 nor 08:45 is still to come, and the line of the 16th is for another
  // day. Finding nothing is a normal end with exit code 0, unlike a missing file.
  for (const Case& c : {Case{appointment("2403150000", "Mitternacht"), "only 00:00"},
                        Case{appointment("2403150845", "Vorbei") + appointment("2403160900", "Morgen"), "past"},
                        Case{"", "empty file"}}) {
    write_appointments(c.file);
    const RunResult r = run({}, "2024-03-15 09:00:00");
    EXPECT_EQ(r.out, kNoAppointment) << c.what;
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_FALSE(copy_waiting()) << c.what;
  }
}

// A directory, a FIFO that no one writes to or an endless device in the file's place is no
// appointment file either: the start ends at once as without one.
TEST_F(Kmxmemo, AppointmentModeWithoutARegularAppointmentFile) {
  const fs::path file = dir_ / "KALMERIX.TER";
  const std::string not_found =
      "\a\nFehler: Terminkalenderdatei " + file.string() + " nicht gefunden!\n(Aufruf: KMXMEMO /? für Hilfe.)\n";
  struct Case {
    const char* what;
    void (*put)(const fs::path&);
  };
  for (const Case& c :
       {Case{"missing", [](const fs::path&) {}}, Case{"directory", [](const fs::path& p) { fs::create_directory(p); }},
        Case{"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        Case{"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }}}) {
    // Clears what the previous case put there. For the link this removes the link itself, not the
    // device behind it.
    fs::remove(file);
    c.put(file);
    const RunResult r = run({});
    // Comes first because a start that waits on the FIFO or reads the device without end is
    // stopped by the time limit, and its output would then mean nothing.
    ASSERT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.out, not_found) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_FALSE(copy_waiting()) << c.what;
  }
}

// The announcement quotes the text with its colours but without any other terminal command
// (a clipboard write, a window title), bell, or control byte that would write over the text
// (backspace, carriage return) or switch the character set (SO, SI).
TEST_F(Kmxmemo, TheAnnouncementKeepsColoursButNoOtherTerminalCommands) {
  const std::string text =
      "Zahnarzt \x1b]52;c;ZWNobyBoaQ==\a\x1b[1;31mjetzt\x1b[0m\a \x1b]0;Titel\x1b\\!\x0e\x0f\b\b\rXY";
  write_appointments(appointment("2403151430", text));
  const RunResult r = run({}, "2024-03-15 09:00:00");
  EXPECT_EQ(r.out, appointment_announcement(
                       "14", "30", "Zahnarzt \x1b[1;31mjetzt\x1b[0m !XY" + std::string(66 - text.size(), ' ') + "\n"));
  EXPECT_EQ(r.exit_code, 0);
  remove_copy();
}

TEST_F(Kmxmemo, AFailedInstallationIsReportedWithItsNumberInBothModes) {
  write_appointments(appointment("2403151430", "Termin"));
  // A link in place of the lock file is never opened.
  fs::create_symlink(dir_ / "elsewhere", lock_file());
  const RunResult appointment_run = run({});
  EXPECT_TRUE(appointment_run.out.ends_with("\nKMXMEMO: Das Programm konnte nicht geladen werden [Fehler Nr. 3]!\n"));
  EXPECT_EQ(appointment_run.exit_code, 99);
  const RunResult time_run = run({"14", "30"});
  EXPECT_EQ(time_run.out,
            time_announcement("14:30") + "\nKMXMEMO: Das Programm konnte nicht geladen werden [Fehler Nr. 3]!\n");
  EXPECT_EQ(time_run.exit_code, 99);
}

unsigned mode_of(const fs::path& path) {
  // lstat() looks at the entry itself, so a link is not taken for its target. The mask drops the
  // file type; a failure gives 0, which cannot pass for the expected 0700.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(Kmxmemo, WithoutARuntimeDirectoryTheLockFileIsInTheUsersStateDirectory) {
  struct Case {
    std::map<std::string, std::string> env;
    fs::path lock_dir;
    std::vector<fs::path> created;  // each 0700
  };
  const fs::path home = dir_ / "home";
  const fs::path state = dir_ / "state";
  fs::create_directory(home);
  // With HOME alone the path goes through .local/state, the XDG default; XDG_STATE_HOME takes
  // precedence when both are set. Missing parents must be created as private as the last
  // directory.
  for (const Case& c : {Case{{{"HOME", home.string()}},
                             home / ".local/state/kalmerix",
                             {home / ".local", home / ".local/state", home / ".local/state/kalmerix"}},
                        Case{{{"HOME", home.string()}, {"XDG_STATE_HOME", state.string()}},
                             state / "kalmerix",
                             {state, state / "kalmerix"}}}) {
    use_home(c.env, c.lock_dir);
    ASSERT_EQ(run({"14", "30"}).out, time_announcement("14:30")) << c.lock_dir;
    EXPECT_TRUE(copy_waiting()) << c.lock_dir;
    for (const fs::path& d : c.created) EXPECT_EQ(mode_of(d), 0700u) << d;
    // A second start has to arrive at the same lock file, or two copies could wait side by side.
    EXPECT_EQ(run({"11", "30"}).out, time_announcement("11:30") + kAlreadyLoaded) << c.lock_dir;
    remove_copy();
  }
}

TEST_F(Kmxmemo, AStateDirectoryThatIsNotTheUsersOwnIsRefused) {
  const fs::path state = dir_ / "state";
  const fs::path lock_dir = state / "kalmerix";
  const fs::path elsewhere = dir_ / "elsewhere";
  struct Case {
    const char* what;
    // Returns false when the situation cannot be set up here, for instance because giving a
    // directory away needs privileges; the case is then passed over.
    std::function<bool()> make;
  };
  const std::vector<Case> cases = {
      {"open to the group", [&] { return fs::create_directories(lock_dir) && ::chmod(lock_dir.c_str(), 0770) == 0; }},
      {"a link to a private directory",
       [&] {
         fs::create_directories(state);
         fs::create_directory(elsewhere);
         fs::create_directory_symlink(elsewhere, lock_dir);
         // The target is private and the user's own, so that the link alone can be the reason for
         // the refusal.
         return ::chmod(elsewhere.c_str(), 0700) == 0;
       }},
      {"another user's",
       [&] {
         // The mode is made right first, which leaves the owner as the only thing to object to.
         return fs::create_directories(lock_dir) && ::chmod(lock_dir.c_str(), 0700) == 0 &&
                ::chown(lock_dir.c_str(), 65534, 65534) == 0;
       }},
  };
  use_home({{"HOME", dir_.path().string()}, {"XDG_STATE_HOME", state.string()}}, lock_dir);
  for (const Case& c : cases) {
    // Mode, link or owner from the case before must not carry over into the next one.
    fs::remove_all(state);
    fs::remove_all(elsewhere);
    if (!c.make()) {
      std::cout << "not tried here: " << c.what << "\n";
      continue;
    }
    const RunResult r = run({"14", "30"});
    EXPECT_EQ(r.out,
              time_announcement("14:30") + "\nKMXMEMO: Das Programm konnte nicht geladen werden [Fehler Nr. 2]!\n")
        << c.what;
    EXPECT_EQ(r.exit_code, 99) << c.what;
    EXPECT_EQ(run({"/D"}).out, kNotLoaded) << c.what;
  }
}

// A runtime directory that is not the user's alone is passed over for the state directory: in
// a sticky directory open to everyone another user's lock file must not pass for a copy.
TEST_F(Kmxmemo, ARuntimeDirectoryThatIsNotTheUsersOwnIsPassedOver) {
  const fs::path runtime = dir_ / "runtime";
  const fs::path elsewhere = dir_ / "elsewhere";
  const fs::path state = dir_ / "state";
  struct Case {
    const char* what;
    std::function<bool()> make;
  };
  const std::vector<Case> cases = {
      {"open to everyone, sticky",
       [&] { return fs::create_directory(runtime) && ::chmod(runtime.c_str(), 01777) == 0; }},
      {"open to the group", [&] { return fs::create_directory(runtime) && ::chmod(runtime.c_str(), 0770) == 0; }},
      {"a link to a private directory",
       [&] {
         fs::create_directory(elsewhere);
         fs::create_directory_symlink(elsewhere, runtime);
         return ::chmod(elsewhere.c_str(), 0700) == 0;
       }},
      {"another user's",
       [&] {
         return fs::create_directory(runtime) && ::chmod(runtime.c_str(), 0700) == 0 &&
                ::chown(runtime.c_str(), 65534, 65534) == 0;
       }},
      {"missing", [] { return true; }},
  };
  use_home({{"HOME", dir_.path().string()}, {"XDG_STATE_HOME", state.string()}, {"XDG_RUNTIME_DIR", runtime.string()}},
           state / "kalmerix");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(runtime);
    fs::remove_all(elsewhere);
    if (!c.make()) {
      std::cout << "not tried here: " << c.what << "\n";
      continue;
    }
    // Another user's copy, as it would hold its lock file there.
    const fs::path planted = (fs::is_symlink(runtime) ? elsewhere : runtime) / "kmxmmo107.lock";
    platform::UniqueFd other;
    if (fs::exists(runtime)) {
      other.reset(::open(planted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
      ASSERT_TRUE(other.valid());
      ASSERT_EQ(flock(other.get(), LOCK_EX), 0);
      (void)::fchown(other.get(), 65534, 65534);
    }
    ASSERT_EQ(run({"14", "30"}).out, time_announcement("14:30"));
    EXPECT_TRUE(copy_waiting());
    remove_copy();
    if (other.valid()) {
      EXPECT_EQ(testsupport::read_file(planted), "");
    }
  }
}

TEST_F(Kmxmemo, AForeignDirectoryWhereOlderVersionsKeptTheLockDoesNoHarm) {
  // Another user may create this name first in the shared /tmp.
  struct ForeignDir {
    fs::path path = "/tmp/kmxmemo-" + std::to_string(getuid());
    // False when the directory exists already. It is then neither given away nor removed, as it
    // does not belong to this test.
    bool made = fs::create_directory(path);
    ForeignDir() = default;
    ForeignDir(const ForeignDir&) = delete;
    ForeignDir& operator=(const ForeignDir&) = delete;
    ~ForeignDir() {
      if (made) fs::remove(path);
    }
  } old_dir;
  if (old_dir.made && ::chown(old_dir.path.c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "cannot give a directory to another user here";
  }
  // This home has not been created, so the start has to make the whole path down to the lock file.
  use_home({{"HOME", (dir_ / "home").string()}}, dir_ / "home/.local/state/kalmerix");
  EXPECT_EQ(run({"14", "30"}).exit_code, 0);
  EXPECT_TRUE(copy_waiting());
  remove_copy();
}

TEST_F(Kmxmemo, AStaleLockFileCountsAsNoCopy) {
  // The file names a process but nobody holds its lock. The lock decides: /D must not go by the
  // number, and a new start must put its own in place of it.
  testsupport::write_file(lock_file(), "999999\n");
  EXPECT_EQ(run({"/D"}).out, kNotLoaded);
  ASSERT_EQ(run({"14", "30"}).exit_code, 0);
  EXPECT_TRUE(copy_waiting());
  remove_copy();
}

TEST_F(Kmxmemo, AStoppedCopyIsRemoved) {
  ASSERT_EQ(run({"14", "30"}).exit_code, 0);
  const int pid = copy_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (platform::process_state(pid) != 'T' && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(platform::process_state(pid), 'T');
  remove_copy();
}

TEST_F(Kmxmemo, ACopyThatDoesNotAnswerCannotBeRemoved) {
  // The pipe tells the test when the child holds the lock and has written its number; without it
  // /D might run too early and find no copy.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Holds the lock like a resident copy but ignores the request to end.
    (void)signal(SIGTERM, SIG_IGN);
    const int fd = ::open(lock_file().c_str(), O_RDWR | O_CREAT, 0600);
    flock(fd, LOCK_EX);
    const std::string pid = std::to_string(getpid()) + "\n";
    [[maybe_unused]] auto n = write(fd, pid.data(), pid.size());
    n = write(ready[1], "x", 1);
    // The child must not return into the test framework, so it sleeps until it is killed.
    for (;;) pause();
  }
  // With the test's own writing end closed, read() returns 0 if the child dies early instead of
  // waiting forever.
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  const RunResult r = run({"/D"});
  EXPECT_EQ(r.out, kCannotRemove);
  EXPECT_EQ(r.exit_code, 0);
  // SIGKILL cannot be ignored as SIGTERM is here. Waiting afterwards also clears the zombie.
  kill(holder, SIGKILL);
  EXPECT_TRUE(wait_gone(holder));
}

}  // namespace
