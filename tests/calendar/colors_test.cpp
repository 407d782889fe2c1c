// Color sets, the color file and the black-and-white mapping.

#include "calendar/files/colors.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "calendar/files/settings.hpp"
#include "tests/support/run_program.hpp"

namespace {

using calendar::ColorSet;
using calendar::ColorSlot;
// These tests write the colour file alone: no other file of the program stands beside it.
const platform::FileGuard kNothingGuarded;

TEST(Colors, TheFourSets) {
  EXPECT_EQ(calendar::default_colors().slots,
            (std::array<std::int16_t, 16>{0x17, 0x07, 0x70, 0x74, 0x71, 0x1F, 0x4E, 0x17, 0x1B, 0x4F, 0x1F, 0x30, 0x3E,
                                          0x0E, 0x70, 0x3B}));
  EXPECT_EQ(calendar::color_set(1)[ColorSlot::welcome], 0x70);
  EXPECT_EQ(calendar::color_set(1)[ColorSlot::inactive], 0x78);
  EXPECT_EQ(calendar::color_set(2)[ColorSlot::menu], 0x47);
  EXPECT_EQ(calendar::color_set(2)[ColorSlot::selection], 0x0C);
  EXPECT_EQ(calendar::color_set(3)[ColorSlot::birthday], 0x7F);
  EXPECT_EQ(calendar::color_set(3)[ColorSlot::command], 0x07);
  for (int n : {0, 4, 9, -1}) EXPECT_EQ(calendar::color_set(n), calendar::default_colors()) << n;
  for (int n : {1, 2, 3}) {
    // The help colors are the same in every set.
    EXPECT_EQ(calendar::color_set(n)[ColorSlot::help1], 0x17);
    EXPECT_EQ(calendar::color_set(n)[ColorSlot::help3], 0x4F);
  }
}

TEST(Colors, ColorFileBytes) {
  EXPECT_EQ(calendar::color_file_text(calendar::default_colors()),
            "\r\n 23\r\n  7\r\n112\r\n116\r\n113\r\n 31\r\n 78\r\n 23\r\n 27\r\n 79\r\n 31\r\n 48\r\n 62\r\n 14"
            "\r\n112\r\n 59");
}

TEST(Colors, ReadingAColorFile) {
  const ColorSet base = calendar::color_set(2);
  auto read = [&](const std::string& text) {
    ColorSet colors = base;
    calendar::read_color_text(text, colors);
    return colors;
  };
  // Ten values leave the last six slots as they were.
  auto ten = read("1 2 3 4 5 6 7 8 9 10");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ten.slots[i], i + 1);
  for (int i = 10; i < 16; ++i) EXPECT_EQ(ten.slots[i], base.slots[i]);
  // At most three characters per number; a sign counts; garbage stops the reading.
  auto odd = read("\t1234 -12 +7 x 9");
  EXPECT_EQ(odd.slots[0], 123);
  EXPECT_EQ(odd.slots[1], 4);
  EXPECT_EQ(odd.slots[2], -12);
  EXPECT_EQ(odd.slots[3], 7);
  for (int i = 4; i < 16; ++i) EXPECT_EQ(odd.slots[i], base.slots[i]);
  EXPECT_EQ(read(""), base);
  EXPECT_EQ(read("- 5"), base);
}

TEST(Colors, WrittenAndReadAgainGivesTheSameValues) {
  testsupport::ScratchDir dir;
  ColorSet colors = calendar::color_set(1);
  colors.slots[3] = 0x8F;
  colors.slots[15] = -5;
  ASSERT_TRUE(calendar::write_color_file(dir / "KALMERIX.FAR", colors, kNothingGuarded));
  ColorSet back = calendar::default_colors();
  calendar::read_color_file(dir / "KALMERIX.FAR", back);
  EXPECT_EQ(back, colors);
  // Missing and unreadable files change nothing.
  ColorSet untouched = calendar::color_set(3);
  calendar::read_color_file(dir / "MISSING.FAR", untouched);
  calendar::read_color_file(dir.path(), untouched);
  EXPECT_EQ(untouched, calendar::color_set(3));
  // A Ctrl-Z ends the file.
  testsupport::write_file(dir / "Z.FAR", "\r\n  1\r\n  2\x1a\r\n  3");
  calendar::read_color_file(dir / "Z.FAR", untouched);
  EXPECT_EQ(untouched.slots[1], 2);
  EXPECT_EQ(untouched.slots[2], calendar::color_set(3).slots[2]);
}

TEST(Colors, AColorFileThatCannotBeWrittenSoundsAShortTone) {
  testsupport::ScratchDir dir;
  platform::RecordingSpeaker speaker;
  calendar::save_color_file(dir / "no" / "such" / "KALMERIX.FAR", calendar::default_colors(), kNothingGuarded, speaker);
  EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{100}));
  calendar::save_color_file(dir / "KALMERIX.FAR", calendar::default_colors(), kNothingGuarded, speaker);
  EXPECT_EQ(speaker.divisors.size(), 1u);
}

// Runs body in a child process and returns its exit code (-1 when it was killed).
int in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files in the directory other than the colour file: a side file left behind.
std::vector<std::string> others_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename() != "KALMERIX.FAR") names.push_back(entry.path().filename().string());
  return names;
}

// A disk that fills up after any number of bytes: the file holds all the old values or all the
// new ones, the result says which, and nothing else is left in the directory.
TEST(Colors, AFullDiskLeavesTheOldFileWholeAndNoSideFile) {
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.FAR";
  const std::string old_text = calendar::color_file_text(calendar::color_set(2));
  const std::string new_text = calendar::color_file_text(calendar::color_set(1));
  for (rlim_t limit = 0; limit <= new_text.size() + 1; ++limit) {
    testsupport::write_file(file, old_text);
    const int code = in_child([&] {
      (void)std::signal(SIGXFSZ, SIG_IGN);
      const rlimit fsize{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &fsize);
      return calendar::write_color_file(file, calendar::color_set(1), kNothingGuarded) ? 0 : 1;
    });
    const bool fits = limit >= new_text.size();
    EXPECT_EQ(code, fits ? 0 : 1) << "limit " << limit;
    EXPECT_EQ(testsupport::read_file(file), fits ? new_text : old_text) << "limit " << limit;
    EXPECT_TRUE(others_in(dir.path()).empty()) << "limit " << limit;
  }
}

TEST(Colors, TheNewFileTakesThePlaceOfTheOldOneAsItStood) {
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.FAR";
  // A new file; then one whose owner gave it narrower permissions, which it keeps.
  ASSERT_TRUE(calendar::write_color_file(file, calendar::color_set(1), kNothingGuarded));
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(calendar::write_color_file(file, calendar::color_set(2), kNothingGuarded));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(testsupport::read_file(file), calendar::color_file_text(calendar::color_set(2)));
  // A link keeps pointing at its file, which gets the values.
  const auto link = dir / "LINK.FAR";
  std::filesystem::create_symlink(file, link);
  ASSERT_TRUE(calendar::write_color_file(link, calendar::color_set(3), kNothingGuarded));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testsupport::read_file(file), calendar::color_file_text(calendar::color_set(3)));
  // A directory by that name stays a directory.
  std::filesystem::create_directory(dir / "DIR.FAR");
  EXPECT_FALSE(calendar::write_color_file(dir / "DIR.FAR", calendar::color_set(3), kNothingGuarded));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "DIR.FAR"));
  EXPECT_EQ(others_in(dir.path()), (std::vector<std::string>{"DIR.FAR", "LINK.FAR"}));
}

// The rule, group by group: black stays black; green, cyan and light gray backgrounds turn into
// black on light gray (bright white when the foreground has bits 2 and 8); everything else into
// light gray on black (bright white for bright foregrounds except dark gray); blinking stays.
TEST(Colors, BlackAndWhiteOverAllAttributes) {
  for (int attr = 0; attr < 256; ++attr) {
    const int blink = attr & 0x80;
    const int background = (attr >> 4) & 7;
    const int foreground = attr & 15;
    int expected;
    if (attr == 0) {
      expected = 0;
    } else if (background == 2 || background == 3 || background == 7) {
      const bool bright = foreground == 10 || foreground == 11 || foreground == 14 || foreground == 15;
      expected = blink | (bright ? 0x7F : 0x70);
    } else {
      const bool bright = foreground >= 9;
      expected = blink | (bright ? 0x0F : 0x07);
    }
    EXPECT_EQ(calendar::black_and_white(static_cast<std::uint8_t>(attr)), expected) << std::hex << attr;
  }
  // A few known screens: the default menu, its hot letters, the error color.
  EXPECT_EQ(calendar::black_and_white(0x30), 0x70);
  EXPECT_EQ(calendar::black_and_white(0x3E), 0x7F);
  EXPECT_EQ(calendar::black_and_white(0x4E), 0x0F);
  EXPECT_EQ(calendar::black_and_white(0x17), 0x07);
  EXPECT_EQ(calendar::black_and_white(0x08), 0x07);
  EXPECT_EQ(calendar::black_and_white(0x80), 0x87);
}

TEST(ProgramFiles, NamesReplaceTheLastThreeCharacters) {
  const auto files = calendar::program_files("/home/anna/.local/share/kalmerix/KALMERIX.EXE");
  EXPECT_EQ(files.config, "/home/anna/.local/share/kalmerix/KALMERIX.CFG");
  EXPECT_EQ(files.colors, "/home/anna/.local/share/kalmerix/KALMERIX.FAR");
  EXPECT_EQ(files.birthdays, "/home/anna/.local/share/kalmerix/KALMERIX.GEB");
  EXPECT_EQ(files.help, "/home/anna/.local/share/kalmerix/KALMERIX.HLP");
  EXPECT_EQ(files.appointments, "/home/anna/.local/share/kalmerix/KALMERIX.TER");
  EXPECT_EQ(calendar::derived_name("/x/KALMERIX.EXE.old", "TER"), "/x/KALMERIX.EXE.TER");
}

}  // namespace
