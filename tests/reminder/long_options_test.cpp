// --help and --version of KMXMEMO as its first argument: the help as /? prints it and the
// banner line with the version, exit code 0, no reminder started and no file written; other
// spellings stay invalid calls.

#include <gtest/gtest.h>

#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kVersionLine = "\nKMXMEMO 1.07 ─ Residentes Erinnerungsprogramm.       Linux-Fassung\n";

std::size_t entries(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(KmxmemoLongOptions, HelpAndVersionEndWithZeroAndTouchNothing) {
  testsupport::ScratchDir dir;
  const auto program = testsupport::install_program_copy(dir.path(), "KMXMEMO.EXE", "KMXMEMO.EXE");
  testsupport::ScratchDir state;
  testsupport::RunOptions options;
  options.cwd = dir.path();
  options.env = {{"XDG_RUNTIME_DIR", state.path().string()}, {"XDG_STATE_HOME", state.path().string()}};
  const std::size_t installed = entries(dir.path());
  const std::string help = testsupport::run_program(program, {"/?"}, options).out;
  ASSERT_NE(help.find("Aufrufmöglichkeiten:"), std::string::npos);
  const std::string invalid = testsupport::run_program(program, {"1", "2", "3"}, options).out;
  ASSERT_NE(invalid.find("Ungültige(r) Parameter"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  const Case cases[] = {
      {{"--help"}, 0, help},
      {{"--help", "12", "30"}, 0, help},  // like /?: only the first argument counts
      {{"--version"}, 0, kVersionLine},
      {{"--version", "extra"}, 0, kVersionLine},
      {{"--hel"}, 1, invalid},
      {{"--help=x"}, 1, invalid},
      {{"--VERSION"}, 1, invalid},
  };
  for (const auto& c : cases) {
    const auto r = testsupport::run_program(program, c.args, options);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
  EXPECT_TRUE(fs::is_empty(state.path()));
  EXPECT_EQ(entries(dir.path()), installed);
}

}  // namespace
