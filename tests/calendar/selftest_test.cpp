// The self-test /C: the program file's CRC against the value the build stored in it.

#include <unistd.h>

#include <gtest/gtest.h>

#include "calendar/command_line/selftest.hpp"
#include "calendar/command_line/startup.hpp"
#include "calendar/command_line/typed_lines.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/text/text_format.hpp"
#include "tests/calendar/calendar_files.hpp"

namespace {

using namespace calendar_test;

const std::string kChecking = "\nKALMERIX 3.60: Es wird eine Checksumme ermittelt; bitte Geduld...\n";

std::string version_line(const fs::path& program) {
  return "\nKALMERIX 3.60 3.60.70 vom 05.02.92  [" + std::to_string(fs::file_size(program)) + " Bytes]\n";
}

std::string hex(std::uint32_t value) { return platform::format("%08X", value); }

// Changes one byte of the program file at the first place where `near` occurs.
void change_byte_near(const fs::path& program, std::string_view near, std::size_t offset) {
  std::string bytes = testsupport::read_file(program);
  const auto at = bytes.find(near);
  ASSERT_NE(at, std::string::npos);
  bytes[at + offset] ^= 0x20;
  testsupport::write_file(program, bytes);
}

std::string failure(std::uint32_t computed) {
  return kChecking + "\nFehler 153: Die Checksumme der Programmdatei stimmt nicht (" + hex(computed) + ")!\a" +
         "\nDas Programm kann ohne Parameter /C trotzdem gestartet werden.\n";
}

TEST(SelfTest, TheBuiltProgramPassesAndGoesOnWithTheNextOption) {
  InstalledCalendar calendar;
  const auto r = calendar.run({"/C", "/V"});
  EXPECT_EQ(r.exit_code, 103);
  EXPECT_EQ(r.out, kChecking + version_line(calendar.program()));
}

TEST(SelfTest, OneChangedByteAnywhereFails) {
  // A byte of the compiler's note in the file, and a byte of the stored value itself.
  const std::pair<std::string, std::size_t> places[] = {{"GCC: (", 1}, {"@@KMX-INTEGRITY@", 16}};
  for (const auto& [near, offset] : places) {
    InstalledCalendar calendar;
    change_byte_near(calendar.program(), near, offset);
    const auto r = calendar.run({"/C", "/V"});
    EXPECT_EQ(r.exit_code, 151) << near;
    EXPECT_EQ(r.out, failure(calendar::program_crc(testsupport::read_file(calendar.program())))) << near;
  }
}

// The installed program file is the stripped one, its debug information left in the build.
TEST(SelfTest, TheInstalledCopyIsStrippedAndPasses) {
  testsupport::ScratchDir scratch;
  const auto home = scratch / "home";
  const auto links = scratch / "bin";
  const auto install = fs::path(KMX_SOURCE_DIR) / "scripts" / "install.sh";
  const auto installed = testsupport::run_program(
      "/bin/bash", {install.string(), testsupport::bin_dir().string(), home.string(), links.string()});
  ASSERT_EQ(installed.exit_code, 0) << installed.err;
  const std::string bytes = testsupport::read_file(home / "KALMERIX.EXE");
  EXPECT_EQ(bytes, testsupport::read_file(testsupport::bin_dir() / "KALMERIX.EXE"));
  EXPECT_EQ(bytes.find(".debug_info"), std::string::npos);
  EXPECT_EQ(bytes.find(".symtab"), std::string::npos);
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(bytes.size(), 1'000'000u);
#endif
  testsupport::RunOptions options;
  options.cwd = scratch.path();
  const auto r = testsupport::run_program(links / "kalmerix", {"/C", "/V"}, options);
  EXPECT_EQ(r.exit_code, 103);
  EXPECT_EQ(r.out, kChecking + version_line(home / "KALMERIX.EXE"));
}

// An unreadable program file cannot be tested: the user confirms message 152 with Return and the
// start-up goes on (here to the version line, which cannot find the file either).
TEST(SelfTest, AnUnreadableProgramFileIsReportedAndConfirmed) {
  testsupport::ScratchDir scratch;
  const auto program = scratch / "KALMERIX.EXE";
  platform::ManualClock clock{platform::DateTime{1995, 3, 15, 10, 30}};
  calendar::StringTextOut out;
  calendar::StringTypedLines in("ja\nrest\n");
  const auto outcome = calendar::start_up({"/C", "/V"}, {program, clock, out, in, 6});
  EXPECT_EQ(outcome.exit_code, 103);
  EXPECT_EQ(platform::cp437_to_utf8(out.text), kChecking + "\nFehler 152: Die Programmdatei " + program.string() +
                                                   " kann nicht gelesen werden! Weiter mit <Return> ...\a" +
                                                   "\nKALMERIX 3.60 3.60.70 vom 05.02.92  [-1 Bytes]\n");
  EXPECT_EQ(in.rest(), "rest\n");
}

// The confirmation on standard input takes its line and nothing after it, which stays for
// whoever reads next; input that ends without a line end ends the line.
TEST(SelfTest, TheConfirmationTakesOneLineFromTheDescriptor) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const platform::UniqueFd read_end(ends[0]);
  platform::UniqueFd write_end(ends[1]);
  const std::string typed = "\nja\nrest";
  ASSERT_TRUE(platform::write_all(write_end.get(), typed.data(), typed.size()));
  write_end.reset();
  calendar::FdTypedLines in(read_end.get());
  EXPECT_EQ(in.read_line(), "");
  EXPECT_EQ(in.read_line(), "ja");
  char left[16] = {};
  EXPECT_EQ(::read(read_end.get(), left, 2), 2);
  EXPECT_EQ(std::string(left), "re");
  EXPECT_EQ(in.read_line(), "st");
  EXPECT_EQ(in.read_line(), "");
}

TEST(SelfTest, TheCrcLeavesTheStoredValueOut) {
  const std::string marker = "@@KMX-INTEGRITY@";
  const std::string a = "head" + marker + std::string("\x12\x34\x56\x78", 4) + "tail";
  const std::string b = "head" + marker + std::string(4, '\0') + "tail";
  EXPECT_EQ(calendar::program_crc(a), calendar::program_crc(b));
  EXPECT_NE(calendar::program_crc(a), calendar::program_crc("heaD" + marker + std::string(4, '\0') + "tail"));
}

}  // namespace
