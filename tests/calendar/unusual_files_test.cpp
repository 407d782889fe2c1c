// Something other than a regular file in the place of a file the calendar reads (a FIFO that no
// one writes to, a device that never ends): every command ends at once and treats it as a file
// that cannot be opened, with that file's message, and leaves it where it is.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/calendar/calendar_files.hpp"

namespace {

using namespace calendar_test;

// Far longer than any of these runs takes, even under the sanitizers.
constexpr std::chrono::seconds kWithin{20};
const fs::path kSetsid = "/usr/bin/setsid";

enum class Kind { fifo, endless_device };

// Every file of the calendar, each of them readable, in place of whatever stood there.
void fill(const InstalledCalendar& calendar) {
  for (const char* name : {"KALMERIX.TER", "KALMERIX.GEB", "KALMERIX.CFG", "KALMERIX.FAR", "KALMERIX.HLP"})
    fs::remove(calendar.file(name));
  calendar.write("KALMERIX.TER", dos_lines({appointment("9503161000", "Zahnarzt")}));
  calendar.write("KALMERIX.GEB", dos_lines({birthday("0320", "Oma")}));
  calendar.write("KALMERIX.CFG", "BATCHCOL=$[1;33m\r\n");
  calendar.write("KALMERIX.FAR", "\r\n 23\r\n  7\r\n112");
  fs::copy_file(testsupport::bin_dir() / "KALMERIX.HLP", calendar.file("KALMERIX.HLP"));
}

void put_in_place(const InstalledCalendar& calendar, const std::string& name, Kind kind) {
  fs::remove(calendar.file(name));
  if (kind == Kind::fifo) {
    ASSERT_EQ(mkfifo(calendar.file(name).c_str(), 0600), 0);
  } else {
    fs::create_symlink("/dev/zero", calendar.file(name));
  }
}

// Runs the calendar without a controlling terminal, so that the full-screen start ends where it
// would open the screen; a run that hangs is killed after kWithin.
testsupport::RunResult run(const InstalledCalendar& calendar, const std::vector<std::string>& args) {
  testsupport::RunOptions options;
  options.cwd = calendar.dir();
  options.faketime = "1995-03-15 10:30:00";
  options.timeout = kWithin;
  std::vector<std::string> argv{calendar.program().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::run_program(kSetsid, argv, options);
}

std::string cannot_create(const InstalledCalendar& calendar, const std::string& name) {
  return "\nFehler 201: Die Datei " + calendar.file(name).string() + " kann nicht angelegt werden!\a";
}

TEST(UnusualFiles, EveryCommandEndsAsIfTheFileCouldNotBeOpened) {
  if (!fs::exists(kSetsid)) GTEST_SKIP() << "needs " << kSetsid;
  const std::vector<std::vector<std::string>> commands = {{"/L"}, {"/K", "03", "95"}, {}};
  for (const std::string name : {"KALMERIX.CFG", "KALMERIX.FAR", "KALMERIX.HLP", "KALMERIX.TER", "KALMERIX.GEB"}) {
    for (const auto& args : commands) {
      const std::string what = name + " with " + (args.empty() ? "no option" : args[0]);
      // Like a file that is missing, except that a data file in the way of the full-screen
      // start cannot be created either.
      const bool data_file = name == "KALMERIX.TER" || name == "KALMERIX.GEB";
      InstalledCalendar calendar;
      fill(calendar);
      fs::remove(calendar.file(name));
      const testsupport::RunResult missing = data_file && args.empty() ? testsupport::RunResult{} : run(calendar, args);
      for (const Kind kind : {Kind::fifo, Kind::endless_device}) {
        fill(calendar);
        put_in_place(calendar, name, kind);
        const testsupport::RunResult r = run(calendar, args);
        const std::string how = what + (kind == Kind::fifo ? " (FIFO)" : " (device)");
        ASSERT_FALSE(r.timed_out) << how;
        if (data_file && args.empty()) {
          EXPECT_EQ(r.out, cannot_create(calendar, name)) << how;
          EXPECT_EQ(r.exit_code, 201) << how;
        } else {
          EXPECT_EQ(r.out, missing.out) << how;
          EXPECT_EQ(r.exit_code, missing.exit_code) << how;
        }
        EXPECT_TRUE(kind == Kind::fifo ? fs::is_fifo(calendar.file(name)) : fs::is_symlink(calendar.file(name))) << how;
      }
    }
  }
}

}  // namespace
