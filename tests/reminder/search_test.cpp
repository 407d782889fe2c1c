// The reminder's search must choose exactly the line that the DOS reading rule, applied one
// character at a time, and the field rules of the search give, whatever the file holds.

#include "reminder/search.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "platform/files/dos_file.hpp"
#include "platform/text/text_format.hpp"
#include "tests/support/dos_reference.hpp"
#include "tests/support/run_program.hpp"

namespace {

int field(const std::string& line, std::size_t pos) {
  return static_cast<int>(reminder::field_value(line.substr(pos, 2)));
}

// The search written out plainly on the pieces of the reading rule.
std::optional<std::string> chosen_by_rule(const std::string& bytes, const platform::DateTime& now) {
  for (const auto& line : testsupport::reference_pieces(bytes)) {
    if (line.size() < 10 || line[0] < '0' || line[0] > '9') continue;
    if (field(line, 0) != now.year % 100 || field(line, 2) != now.month || field(line, 4) != now.day) continue;
    const int hour = field(line, 6);
    if (hour > now.hour || (hour == now.hour && field(line, 8) > now.minute)) return line;
  }
  return std::nullopt;
}

std::optional<std::string> chosen_by_search(const std::filesystem::path& file, const platform::DateTime& now,
                                            std::size_t buffer, platform::ScanPath path = platform::best_scan_path()) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY));
  platform::DosTextReader reader(fd.get(), platform::DosTextReader::kMaxPiece, buffer, path);
  const auto found = reminder::next_appointment(reader, now);
  if (!found) return std::nullopt;
  return found->line;
}

// Mostly lines of today's year, some of today itself; fields in the odd forms the number
// conversion reads (blanks, signs, one digit), lengths around the piece limit, and stray CRs,
// Ctrl-Z and short garbage between them.
std::string random_line(std::mt19937& rng, const platform::DateTime& now) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto two = [&](int value) {
    static const char* kForms[] = {"%02d", "%2d", "%-2d", "+%d"};
    return platform::format(kForms[pick(6) < 4 ? 0 : pick(4)], value).substr(0, 2);
  };
  const int year = pick(3) ? now.year % 100 : pick(100);
  const int month = pick(3) ? now.month : 1 + pick(12);
  const int day = pick(3) ? now.day : 1 + pick(31);
  std::string line = pick(10) ? two(year) + two(month) + two(day) + two(pick(24)) + two(pick(60)) : "Notiz";
  const int length = pick(4) ? 60 + pick(12) : (pick(2) ? pick(3) : pick(100));
  static const char kOdd[] = {'\r', '\t', '\x1a', ' ', '7', '\0'};
  for (int i = 0; i < length; ++i) line += pick(60) ? static_cast<char>('a' + pick(26)) : kOdd[pick(sizeof kOdd)];
  if (pick(8) == 0) line.resize(std::min<std::size_t>(line.size(), 8 + pick(4)));
  return line + (pick(8) ? "\r\n" : "\n");
}

TEST(ReminderSearch, ChoosesTheLineTheReadingRuleGivesOnRandomFiles) {
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.TER";
  std::mt19937 rng(1107);
  const platform::DateTime days[] = {{2024, 3, 15, 9, 0, 0}, {2000, 1, 1, 0, 0, 0}, {1999, 12, 31, 23, 58, 0}};
  for (int round = 0; round < 300; ++round) {
    const platform::DateTime& now = days[round % 3];
    std::string bytes;
    const int lines = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < lines; ++i) bytes += random_line(rng, now);
    testsupport::write_file(file, bytes);
    const auto expected = chosen_by_rule(bytes, now);
    for (const std::size_t buffer : {std::size_t{0}, std::size_t{331}, std::size_t{1} << 16})
      ASSERT_EQ(chosen_by_search(file, now, buffer), expected) << "round " << round << " buffer " << buffer;
  }
}

// Lines whose year field holds one digit, or a digit and another byte, among many lines of
// other years: the year is read as the number conversion reads it, not as two digits.
TEST(ReminderSearch, FindsAYearFieldOfOneDigitAmongOldLines) {
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.TER";
  const std::string old_line = "9001011200" + std::string(20, 'a') + "\r\n";
  struct Case {
    platform::DateTime now;
    std::string line;
  };
  const Case cases[] = {
      {{2007, 6, 30, 12, 0, 0}, "7 06301300 Zahnarzt\r\n"},
      {{2007, 6, 30, 12, 0, 0}, "7x06301300 Zahnarzt\r\n"},
      {{2024, 3, 15, 9, 0, 0}, "24 3151000 Zahnarzt\r\n"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += old_line;
    bytes += c.line;
    for (int i = 0; i < 300; ++i) bytes += old_line;
    testsupport::write_file(file, bytes);
    const auto expected = chosen_by_rule(bytes, c.now);
    ASSERT_TRUE(expected.has_value()) << c.line;
    EXPECT_EQ(chosen_by_search(file, c.now, std::size_t{1} << 16), expected) << c.line;
  }
}

// Today's line among many of today's year on other days, at every place of a word: the lines
// of other days are passed over by their month and day, today's fields in any form are read.
TEST(ReminderSearch, FindsTodaysLineAmongManyOfOtherDaysOfItsYear) {
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.TER";
  const platform::DateTime now{2024, 3, 15, 9, 0, 0};
  const std::string other_day = "2403141200" + std::string(66, 'a') + "\r\n";
  const std::string today_lines[] = {"2403151000 Zahnarzt\r\n", "24 3151000 Zahnarzt\r\n", "2403 151000 Zahnarzt\r\n",
                                     "24031\r51000 Zahnarzt\r\n"};
  for (const auto& line : today_lines) {
    for (int before = 200; before < 232; ++before) {
      std::string bytes;
      for (int i = 0; i < before; ++i) bytes += other_day.substr(0, other_day.size() - 2 - i % 3) + "\r\n";
      bytes += line;
      for (int i = 0; i < 200; ++i) bytes += other_day;
      testsupport::write_file(file, bytes);
      const auto expected = chosen_by_rule(bytes, now);
      for (const auto path : testsupport::supported_scan_paths())
        EXPECT_EQ(chosen_by_search(file, now, std::size_t{1} << 16, path), expected)
            << line << " behind " << before << " lines, path " << platform::scan_path_name(path);
    }
  }
}

}  // namespace
