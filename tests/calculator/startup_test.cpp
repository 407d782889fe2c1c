#include "calculator/startup.hpp"

#include <gtest/gtest.h>

#include "platform/text/cp437.hpp"
#include "tests/support/run_program.hpp"

namespace {

using calculator::start_up;

struct Outcome {
  // No value means that start_up lets the program go on; a number ends it with that exit code.
  std::optional<int> exit_code;
  std::string out;
  int keys_read = 0;
};

// With nullopt the reader delivers no key, which has to end with exit code 1 just as Esc does.
Outcome start(const std::vector<std::string>& args, std::optional<int> key = 13) {
  Outcome outcome;
  platform::StringSink out;
  outcome.exit_code = start_up(
      args, out,
      [&] {
        ++outcome.keys_read;
        return key;
      },
      false);
  outcome.out = out.text;
  return outcome;
}

// The information box as standard output shows it.
std::vector<std::string> box_lines() {
  std::vector<std::string> lines;
  for (const auto& line : calculator::information_box()) lines.push_back(platform::cp437_to_utf8(line));
  return lines;
}

std::string box_text() {
  std::string text = "\n";
  const auto lines = box_lines();
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
  return text + "\n\n";
}

constexpr const char* kDesignation = "\nProgrammbezeichnung: Zifro Junior 1.0.3.81\n\n";

TEST(StartUp, SecondCharacterVPrintsTheDesignation) {
  for (const char* arg : {"/V", "-v", "xV", "/version"}) {
    const Outcome outcome = start({arg});
    EXPECT_EQ(outcome.exit_code, 1) << arg;
    EXPECT_EQ(outcome.out, kDesignation) << arg;
    EXPECT_EQ(outcome.keys_read, 0);
  }
}

TEST(StartUp, AnyOtherArgumentsShowTheBoxAndEnd) {
  // A lone V has no second character, and /V followed by another argument no longer asks for the
  // designation.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"V"}, {"/V", "x"}, {"/x"}}) {
    const Outcome outcome = start(args);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.out, box_text());
    EXPECT_EQ(outcome.keys_read, 0);
  }
}

TEST(StartUp, PromptAfterTheBox) {
  const Outcome go_on = start({}, 13);
  EXPECT_EQ(go_on.exit_code, std::nullopt);
  EXPECT_EQ(go_on.out, box_text() + "Weiter mit Return (oder mit [ESC] beenden).  ");
  EXPECT_EQ(go_on.keys_read, 1);
  EXPECT_EQ(start({}, 'x').exit_code, std::nullopt);
  EXPECT_EQ(start({}, 0).exit_code, std::nullopt);  // a function or arrow key
  EXPECT_EQ(start({}, 27).exit_code, 1);
  EXPECT_EQ(start({}, std::nullopt).exit_code, 1);
}

TEST(StartUp, InformationBoxIsFramedAt76Columns) {
  const auto lines = box_lines();
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(
      lines[0], "╒" + [] {
        std::string s;
        for (int i = 0; i < 74; ++i) s += "═";
        return s;
      }() + "╕");
  EXPECT_EQ(lines[2].rfind("│  Zifro Junior 1.0 Taschenrechner für die Maus.", 0), 0u);
  EXPECT_EQ(lines[4], "│  Mit diesem Programm sind kleinere Berechnungen wie bei einem gewohnten  │");
  EXPECT_EQ(lines[7], "│  hoch.                                                                   │");
  EXPECT_EQ(lines[20], "│" + std::string(74, ' ') + "│");
  for (const auto& line : lines) {
    std::size_t glyphs = 0;
    for (char c : line) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_EQ(glyphs, 76u) << line;
  }
}

TEST(StartUp, ColourClearsTheTerminalAndPaintsTheBoxBlue) {
  platform::StringSink out;
  start_up(
      {"x"}, out, [] { return 13; }, true);
  EXPECT_EQ(out.text.rfind("\x1b[H\x1b[2J\n\x1b[0;37;44m╒", 0), 0u);
}

TEST(ZifroProgram, DesignationAndBoxOnTheCommandLine) {
  const auto program = testsupport::bin_dir() / "ZIFRO.EXE";
  const auto designation = testsupport::run_program(program, {"-v"});
  EXPECT_EQ(designation.exit_code, 1);
  EXPECT_EQ(designation.out, kDesignation);
  const auto box = testsupport::run_program(program, {"a", "b"});
  EXPECT_EQ(box.exit_code, 0);
  // An exact match also means that the program sends no colour sequences when its output is
  // captured like this.
  EXPECT_EQ(box.out, box_text());
  testsupport::RunOptions escape_key;
  escape_key.input = "\x1b";
  const auto escape = testsupport::run_program(program, {}, escape_key);
  EXPECT_EQ(escape.exit_code, 1);
  EXPECT_EQ(escape.out, box_text() + "Weiter mit Return (oder mit [ESC] beenden).  ");
}

}  // namespace
