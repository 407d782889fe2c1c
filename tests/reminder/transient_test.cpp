// The transient start in-process, for what a real run cannot show: an old DOS, what is handed
// to the resident package, and results of removal that the package gives only rarely.

#include <gtest/gtest.h>

#include "reminder/transient.hpp"
#include "tests/support/run_program.hpp"

namespace {

// Keeps a copy of every image handed over and answers with results the test can set. With the
// default 1 from install() the start counts as failed and comes back with exit code 99.
class FakePackage final : public reminder::Package {
 public:
  int install(const reminder::ResidentImage& image) override {
    installed.push_back(image);
    return install_result;
  }
  int remove() override { return remove_result; }
  std::vector<reminder::ResidentImage> installed;
  int install_result = 1;
  int remove_result = 2;
};

// One start with everything it needs. The clock stands at 09:00, and dir is declared before env
// because the program path is built from it.
struct Start {
  int run(const std::vector<std::string>& args) {
    platform::StringSink text;
    const int code = reminder::run_transient_start(args, env, package, text);
    out = text.text;
    return code;
  }
  testsupport::ScratchDir dir;
  reminder::StartEnvironment env{dir / "KMXMEMO.EXE", platform::DateTime{2024, 3, 15, 9, 0, 0}};
  FakePackage package;
  std::string out;
};

TEST(TransientStart, AnOldDosGetsTheBannerAndTheRequirement) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/?"}, {"10", "15"}}) {
    Start s;
    // The version is checked before the arguments: even "/?" gives the requirement and exit code
    // 33.
    s.env.dos_major = 2;
    EXPECT_EQ(s.run(args), 33);
    EXPECT_EQ(s.out,
              "\nKMXMEMO 1.07 ─ Residentes Erinnerungsprogramm.       Linux-Fassung\n\n"
              "* Dieses Programm erfordert MS-DOS Version 3.0 oder höher oder ein\a\n"
              "* hierzu kompatibles Betriebssystem!\n\n");
    EXPECT_TRUE(s.package.installed.empty());
  }
}

TEST(TransientStart, AppointmentModeHandsOverTheWholeLineAndItsTime) {
  Start s;
  // 10 digits of key, 8 letters and 58 blanks: the full 76 characters, which must arrive with a
  // single line feed in place of CR LF.
  const std::string line = "2403151430Zahnarzt" + std::string(58, ' ');
  testsupport::write_file(s.dir / "KALMERIX.TER", line + "\r\n");
  EXPECT_EQ(s.run({}), 99);
  ASSERT_EQ(s.package.installed.size(), 1u);
  const reminder::ResidentImage& image = s.package.installed[0];
  EXPECT_TRUE(image.window.appointment_mode);
  EXPECT_EQ(image.window.line, line + "\n");
  EXPECT_EQ(image.alarm.hour, 14);
  EXPECT_EQ(image.alarm.minute, 30);
}

TEST(TransientStart, TimeModeHandsOverTheRemaindersAndNoText) {
  Start s;
  // 25 modulo 24 is 1, and -70 modulo 60 is -10, as the remainder keeps its sign. The package gets
  // these values unchanged.
  s.run({"25", "-70"});
  ASSERT_EQ(s.package.installed.size(), 1u);
  const reminder::ResidentImage& image = s.package.installed[0];
  EXPECT_FALSE(image.window.appointment_mode);
  EXPECT_EQ(image.alarm.hour, 1);
  EXPECT_EQ(image.alarm.minute, -10);
}

TEST(TransientStart, RemovalResultsWithoutATextOfTheirOwnPrintThePrefixAlone) {
  Start s;
  // A result the start has no message for; the exit code stays 0 all the same.
  s.package.remove_result = 7;
  EXPECT_EQ(s.run({"/D"}), 0);
  EXPECT_EQ(s.out, "\nKMXMEMO: ");
}

// Standard output as the program has it: what has not been flushed yet would go into the
// background with the copy.
class HeldOutput final : public platform::TextSink {
 public:
  // Text stays in held until flush() moves it on, so a missing flush shows up as a rest in held.
  void write(std::string_view text) override { held.append(text); }
  void flush() override {
    flushed += held;
    held.clear();
  }
  std::string held;
  std::string flushed;
};

TEST(TransientStart, TheAnnouncementIsOutBeforeTheProgramGoesResident) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"10", "15"}}) {
    Start s;
    testsupport::write_file(s.dir / "KALMERIX.TER", "2403151430Zahnarzt" + std::string(58, ' ') + "\r\n");
    HeldOutput out;
    // Copies the state of the output at the moment of install(); looking after the start would be
    // too late, as later flushes would hide the order.
    struct AtInstall final : reminder::Package {
      explicit AtInstall(HeldOutput& out) : out(out) {}
      int install(const reminder::ResidentImage&) override {
        held = out.held;
        flushed = out.flushed;
        return 1;
      }
      int remove() override { return 2; }
      HeldOutput& out;
      // Makes the test fail if install() is not reached, since the text expected here is empty.
      std::string held = "not installed";
      std::string flushed;
    } package(out);
    reminder::run_transient_start(args, s.env, package, out);
    EXPECT_EQ(package.held, "") << args.size();
    // These words occur in the announcements of both modes, so one check serves for both.
    EXPECT_TRUE(package.flushed.find(" Uhr wird an ") != std::string::npos) << package.flushed;
  }
}

}  // namespace
