// --help and --version, which users type first: the usage text and the version line on standard
// output, exit code 0, no file touched; anything else that starts with "--" stays an invalid
// option, and the options of one letter keep their meaning around them.

#include <gtest/gtest.h>

#include "tests/calendar/calendar_files.hpp"

namespace {

using namespace calendar_test;

std::string invalid(const std::string& arg) {
  return "\nKALMERIX 3.60: Fehler 101: ungültige Option \"" + arg + "\"; Option \"/?\" für Hilfe.\n";
}

TEST(LongOptions, HelpAndVersionPrintWhatTheirDosFormsPrintAndEndWithZero) {
  const InstalledCalendar calendar;
  const std::string usage = calendar.run({"/?"}).out;
  const std::string version = calendar.run({"/V"}).out;
  ASSERT_NE(usage.find("Zulässige Optionen:"), std::string::npos);
  ASSERT_NE(version.find("KALMERIX 3.60 3.60.70"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  const Case cases[] = {
      {{"--help"}, 0, usage},
      {{"--version"}, 0, version},
      {{"/M", "/S", "--help"}, 0, usage},
      {{"--version", "extra"}, 0, version},  // like /V: later arguments are not looked at
      {{"/Q", "--help"}, 101, invalid("/Q")},
      {{"--hel"}, 101, invalid("--hel")},
      {{"--help=x"}, 101, invalid("--help=x")},
      {{"--HELP"}, 101, invalid("--HELP")},
      {{"--"}, 101, invalid("--")},
      {{"-help"}, 102, usage},  // the letter h, as ever
      {{"-version"}, 103, version},
  };
  for (const auto& c : cases) {
    const auto r = calendar.run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
  }
  EXPECT_EQ(calendar.files(), (std::vector<std::string>{"KALMERIX.EXE", "KALMERIX.HLP"}));
}

}  // namespace
