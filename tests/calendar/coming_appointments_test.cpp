// The appointment stream for "from a date on" readers must see exactly the appointments that the
// DOS reading rule, applied one character at a time, gives, whatever the file holds.

#include "calendar/files/coming_appointments.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "platform/text/text_format.hpp"
#include "tests/support/dos_reference.hpp"
#include "tests/support/run_program.hpp"

namespace {

using Pieces = std::vector<std::string>;

bool coming(std::string_view piece, std::string_view key) {
  return calendar::is_appointment_line(piece) && calendar::compare_date_keys(piece, key) >= 0;
}

Pieces by_reading_rule(const std::string& bytes, std::string_view key) {
  Pieces out;
  for (const auto& piece : testsupport::reference_pieces(bytes)) {
    if (coming(piece, key)) out.push_back(piece);
  }
  return out;
}

Pieces by_stream(const std::filesystem::path& file, std::string_view key, std::size_t buffer,
                 platform::ScanPath path = platform::best_scan_path()) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  calendar::ComingAppointments stream(fd, key, buffer, path);
  Pieces out;
  std::string_view piece;
  while (stream.next(piece)) {
    if (coming(piece, key)) out.emplace_back(piece);
  }
  ::close(fd);
  return out;
}

// The same taken all in one call, each with its rank.
Pieces taken_from_stream(const std::filesystem::path& file, std::string_view key, std::size_t buffer,
                         platform::ScanPath path) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  calendar::ComingAppointments stream(fd, key, buffer, path);
  Pieces out;
  stream.take_each([&](std::string_view piece, std::int64_t rank) {
    if (coming(piece, key)) out.emplace_back(piece);
    if (rank != calendar::date_key_rank(piece)) out.emplace_back("wrong rank: " + std::string(piece));
    return true;
  });
  ::close(fd);
  return out;
}

// A line of the kind hand-edited files hold: mostly good records, of lengths around the piece
// limit, with CRs, tabs, Ctrl-Z, high bytes and short garbage mixed in.
std::string random_line(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string line;
  // Half of the years are those of the test's dates, so that lines of the date's own year come often.
  static const int kYears[] = {0, 26, 50, 95, 99};
  const int year = pick(2) ? kYears[pick(5)] : pick(100), month = 1 + pick(12), day = 1 + pick(31);
  const std::string key = platform::format("%02d%02d%02d%02d%02d", year, month, day, pick(24), pick(60));
  line = pick(8) ? key : "Notiz ";
  const int length = pick(4) ? 66 + pick(4) : pick(120);
  static const char kOdd[] = {'\r', '\t', '\x1a', '\xff', '\x81', ' ', 'a', '\0', '5'};
  for (int i = 0; i < length; ++i) line += pick(40) ? static_cast<char>('a' + pick(26)) : kOdd[pick(sizeof kOdd)];
  switch (pick(10)) {
    case 0: return line + "\n";
    case 1: return line;
    default: return line + "\r\n";
  }
}

// Files as the entry form writes them, many old lines of one length, with one stretch of that
// length that is not one plain line: it must not pass as one of the run.
TEST(ComingAppointments, AStretchOfTheRunsLengthIsReadByTheRule) {
  const std::string old_line = "9001011200" + std::string(66, 'a') + "\r\n";  // 78 bytes
  struct Case {
    const char* what;
    std::string stretch;
  };
  const Case cases[] = {
      {"two lines, the second coming",
       "9001010000" + std::string(16, 'b') + "\r\n" + "2701010000" + std::string(38, 'c') + "\r\n"},
      {"a CR inside the date key", "2701\r010000" + std::string(65, 'd') + "\r\n"},
      // A year of a digit and a letter counts as 20xx by its value, not as a year of its decade.
      {"a letter in the year", "1A01010000" + std::string(66, 'e') + "\r\n"},
  };
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.TER";
  for (const auto& c : cases) {
    ASSERT_EQ(c.stretch.size(), old_line.size()) << c.what;
    // Behind every count of old lines within a few dozen, so that the stretch stands at each
    // place of a block of the run.
    for (int before = 200; before < 240; ++before) {
      std::string bytes;
      for (int i = 0; i < before; ++i) bytes += old_line;
      bytes += c.stretch;
      for (int i = 0; i < 200; ++i) bytes += old_line;
      testsupport::write_file(file, bytes);
      const auto expected = by_reading_rule(bytes, "260101");
      ASSERT_EQ(expected.size(), 1u) << c.what;
      for (const auto path : testsupport::supported_scan_paths())
        EXPECT_EQ(by_stream(file, "260101", 1 << 16, path), expected)
            << c.what << ", behind " << before << " lines, path " << platform::scan_path_name(path);
    }
  }
}

// Files of coming lines of one length, taken all in one call: a stretch of that length that is
// not one plain coming line must not pass as one of the run.
TEST(ComingAppointments, AStretchAmongComingLinesOfOneLengthIsReadByTheRule) {
  const std::string coming_line = "2701011200" + std::string(66, 'a') + "\r\n";  // 78 bytes
  const std::string stretches[] = {
      "2701011200" + std::string(30, 'b') + "\r" + std::string(35, 'b') + "\r\n",
      "2701011200" + std::string(30, 'b') + "\n" + std::string(35, 'b') + "\r\n",
      "2701011200" + std::string(67, 'c') + "\n",
      "2701011200" + std::string(65, 'd') + "\r\r\n",
      "9001011200" + std::string(66, 'e') + "\r\n",
      "2700311200" + std::string(66, 'f') + "\r\n",
      "2701011200" + std::string(30, 'g') + "\x1a" + std::string(35, 'g') + "\r\n",
  };
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.TER";
  for (const auto& stretch : stretches) {
    ASSERT_EQ(stretch.size(), coming_line.size());
    for (int before = 2; before < 40; ++before) {
      std::string bytes;
      for (int i = 0; i < before; ++i) bytes += coming_line;
      bytes += stretch;
      for (int i = 0; i < 60; ++i) bytes += coming_line;
      testsupport::write_file(file, bytes);
      const auto expected = by_reading_rule(bytes, "270101");
      for (const auto path : testsupport::supported_scan_paths())
        EXPECT_EQ(taken_from_stream(file, "270101", 1 << 16, path), expected)
            << stretch << ", behind " << before << " lines, path " << platform::scan_path_name(path);
    }
  }
}

// A Ctrl-Z inside a line of the run ends the file: the appointment behind it is not there.
TEST(ComingAppointments, ACtrlZInsideTheRunEndsTheFile) {
  const std::string old_line = "9001011200" + std::string(66, 'a') + "\r\n";
  std::string bytes;
  for (int i = 0; i < 300; ++i)
    bytes += i == 150 ? "9001011200" + std::string(30, 'a') + "\x1a" + std::string(35, 'a') + "\r\n" : old_line;
  bytes += "2701010000" + std::string(66, 'c') + "\r\n";
  for (int i = 0; i < 100; ++i) bytes += old_line;
  testsupport::ScratchDir dir;
  testsupport::write_file(dir / "KALMERIX.TER", bytes);
  for (const auto path : testsupport::supported_scan_paths())
    EXPECT_EQ(by_stream(dir / "KALMERIX.TER", "260101", 1 << 16, path), Pieces{}) << platform::scan_path_name(path);
}

TEST(ComingAppointments, SeesTheSameAppointmentsAsTheDosReader) {
  testsupport::ScratchDir dir;
  const auto file = dir / "KALMERIX.TER";
  std::mt19937 rng(1995);
  const char* keys[] = {"000000", "950315", "260101", "501231", "991231"};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int lines = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < lines; ++i) bytes += random_line(rng);
    if (rng() % 5 == 0) bytes.insert(rng() % bytes.size(), "\x1a");
    testsupport::write_file(file, bytes);
    for (const char* key : keys) {
      const auto expected = by_reading_rule(bytes, key);
      for (const auto path : testsupport::supported_scan_paths())
        for (const std::size_t buffer : {std::size_t{0}, std::size_t{331}, std::size_t{1 << 16}}) {
          ASSERT_EQ(by_stream(file, key, buffer, path), expected)
              << "round " << round << " key " << key << " buffer " << buffer << " path "
              << platform::scan_path_name(path);
          ASSERT_EQ(taken_from_stream(file, key, buffer, path), expected)
              << "taken, round " << round << " key " << key << " buffer " << buffer << " path "
              << platform::scan_path_name(path);
        }
    }
  }
}

}  // namespace
