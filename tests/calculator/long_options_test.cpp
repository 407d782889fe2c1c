// --help and --version of zifro, as the only argument: the usage text and the designation on
// standard output with exit code 0, before any box or prompt; with more arguments, or in any
// other spelling, the box only, as for every other argument.

#include <gtest/gtest.h>

#include "calculator/startup.hpp"
#include "tests/support/run_program.hpp"

namespace {

constexpr const char* kDesignation = "\nProgrammbezeichnung: Zifro Junior 1.0.3.81\n\n";

TEST(ZifroLongOptions, HelpAndVersionAloneEndWithZero) {
  const auto program = testsupport::bin_dir() / "ZIFRO.EXE";
  testsupport::ScratchDir dir;
  testsupport::RunOptions options;
  options.cwd = dir.path();
  const auto help = testsupport::run_program(program, {"--help"}, options);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("\nZifro Junior 1.0 ─ Taschenrechner für die Maus.\n\nAufruf:  ZIFRO [", 0), 0u) << help.out;
  for (const char* line :
       {"ZIFRO /V ......... zeigt die Programmbezeichnung.\n", "ZIFRO --help ..... zeigt diese Hilfe.\n"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  const auto version = testsupport::run_program(program, {"--version"}, options);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, kDesignation);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ZifroLongOptions, OtherSpellingsAndMoreArgumentsShowTheBoxOnly) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--hel"}, {"--help=x"}, {"--version", "extra"}, {"--help", "x"}}) {
    platform::StringSink out;
    int keys_read = 0;
    const auto code = calculator::start_up(
        args, out,
        [&] {
          ++keys_read;
          return 13;
        },
        false);
    EXPECT_EQ(code, 0) << args[0];
    EXPECT_EQ(out.text.rfind("\n╒══", 0), 0u) << args[0];
    EXPECT_EQ(keys_read, 0);
  }
}

}  // namespace
