// Reading DOS text files in pieces: CR dropped, Ctrl-Z ends the file, at most 78 characters a
// piece, and the writer's CR LF line ends.

#include "platform/files/dos_text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/files/dos_file.hpp"
#include "platform/files/written_text.hpp"
#include "tests/support/dos_reference.hpp"
#include "tests/support/run_program.hpp"

namespace {

using platform::DosTextReader;
using platform::DosTextWriter;
using platform::UniqueFd;

using testsupport::reference_pieces;

class DosText : public ::testing::Test {
 protected:
  std::vector<std::string> pieces_of(const std::string& bytes, std::size_t max_piece = 78,
                                     std::size_t buffer = DosTextReader::kBufferSize,
                                     platform::ScanPath path = platform::best_scan_path()) {
    testsupport::write_file(dir_ / "f", bytes);
    UniqueFd fd(::open((dir_ / "f").c_str(), O_RDONLY));
    DosTextReader reader(fd.get(), max_piece, buffer, path);
    std::vector<std::string> pieces;
    std::string piece;
    while (reader.next(piece)) pieces.push_back(piece);
    EXPECT_FALSE(reader.failed());
    return pieces;
  }

  std::string written(const std::vector<std::string>& texts) {
    UniqueFd fd(::open((dir_ / "w").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    DosTextWriter writer(fd.get(), 256);
    for (const auto& text : texts) writer.write(text);
    EXPECT_TRUE(writer.flush());
    return testsupport::read_file(dir_ / "w");
  }

  testsupport::ScratchDir dir_;
};

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> pieces;
};

TEST_F(DosText, ReadsPiecesAsTheDosReadersDid) {
  const std::string s76(76, 'a');
  const std::string s77(77, 'b');
  const std::string s100(100, 'c');
  const ReadCase cases[] = {
      {"empty file", "", {}},
      {"one line end", "\r\n", {"\n"}},
      {"CR LF lines", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
      {"LF lines", "ab\ncd\n", {"ab\n", "cd\n"}},
      {"last line without line end", "ab\r\ncd", {"ab\n", "cd"}},
      {"CR inside a line is dropped", "a\rb\r\r\n", {"ab\n"}},
      {"lone CR at the end", "ab\r", {"ab"}},
      {"Ctrl-Z ends the file",
       "ab\r\ncd\x1A"
       "ef\r\n",
       {"ab\n", "cd"}},
      {"Ctrl-Z first",
       "\x1A"
       "ab\r\n",
       {}},
      {"76 characters and CR LF", s76 + "\r\n", {s76 + "\n"}},
      {"77 characters and CR LF: 78 with the newline", s77 + "\r\n", {s77 + "\n"}},
      {"78 characters: the newline comes alone", s77 + "b\r\n", {s77 + "b", "\n"}},
      {"100 characters: 78 and 22 with newline", s100 + "\r\n", {std::string(78, 'c'), std::string(22, 'c') + "\n"}},
      {"binary bytes pass", std::string("\0\xFF\x01\r\n", 5), {std::string("\0\xFF\x01\n", 4)}},
  };
  for (const auto& c : cases) EXPECT_EQ(pieces_of(c.bytes), c.pieces) << c.what;
}

TEST_F(DosText, PiecesAcrossTheReadBufferMatchTheRule) {
  // Lines of every length around the piece limit, CRs in odd places, past several buffer fills.
  std::mt19937 random(7);
  std::string bytes;
  while (bytes.size() < 600 * 1024) {
    const std::size_t length = random() % 170;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned pick = random() % 40;
      bytes += pick == 0 ? '\r' : static_cast<char>('A' + pick % 26);
    }
    bytes += random() % 4 == 0 ? "\n" : "\r\n";
  }
  const std::size_t whole = DosTextReader::kBufferSize;
  for (const auto path : testsupport::supported_scan_paths()) {
    SCOPED_TRACE(platform::scan_path_name(path));
    std::string data = bytes;
    EXPECT_EQ(pieces_of(data, 78, whole, path), reference_pieces(data));
    EXPECT_EQ(pieces_of(data, 3, whole, path), reference_pieces(data, 3));
    EXPECT_EQ(pieces_of(data, 5000, whole, path), reference_pieces(data, 5000));
    // A Ctrl-Z far into the file, behind several fills of the buffer, also of one just large
    // enough for a few pieces.
    data.insert(400 * 1024, "\x1A");
    EXPECT_EQ(pieces_of(data, 78, whole, path), reference_pieces(data));
    EXPECT_EQ(pieces_of(data, 3, 0, path), reference_pieces(data, 3));
    EXPECT_EQ(pieces_of(data, 78, 0, path), reference_pieces(data));
    EXPECT_EQ(pieces_of(data, 5000, whole, path), reference_pieces(data, 5000));
  }
}

// Wherever the Ctrl-Z stands, in a short line, a long one cut into pieces, among many CRs (which
// a piece drops, so that it may reach past what one read of the smallest buffer brings), the
// data ends just before it.
TEST_F(DosText, ACtrlZAnywhereEndsTheData) {
  std::string lines;
  for (int i = 0; lines.size() < 700; ++i) {
    lines += std::string(static_cast<std::size_t>(i * 37 % 130), static_cast<char>('a' + i % 26)) + "\r\n";
    if (i % 3 == 0) lines += "x" + std::string(150, '\r') + "y\r\n";
  }
  for (std::size_t at = 0; at < lines.size(); ++at) {
    std::string bytes = lines;
    bytes.insert(at, "\x1A");
    ASSERT_EQ(pieces_of(bytes, 78, 0), reference_pieces(bytes)) << "Ctrl-Z at " << at;
  }
}

TEST_F(DosText, ReadErrorIsNotTheEndOfTheFile) {
  UniqueFd fd(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY));
  DosTextReader reader(fd.get());
  std::string piece;
  EXPECT_FALSE(reader.next(piece));
  EXPECT_TRUE(reader.failed());
}

TEST_F(DosText, WriterPutsCrLfForEveryNewlineAndNothingElse) {
  EXPECT_EQ(written({"ab\n", "cd", "\n", "", "ef"}), "ab\r\ncd\r\nef");
  EXPECT_EQ(written({std::string(1000, 'x') + "\n\n"}), std::string(1000, 'x') + "\r\n\r\n");
}

TEST_F(DosText, WriterReportsAFailedWrite) {
  UniqueFd fd(::open((dir_ / "r").c_str(), O_RDONLY | O_CREAT, 0644));
  DosTextWriter writer(fd.get(), 256);
  writer.write("ab\n");
  EXPECT_FALSE(writer.flush());
  EXPECT_EQ(writer.error(), EBADF);
}

}  // namespace

namespace {

// Where the bytes stop being written text, one byte at a time.
std::size_t reference_written_length(const std::string& bytes, char before) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char prev = i == 0 ? before : bytes[i - 1];
    if (bytes[i] == '\x1A' || ((bytes[i] == '\n') != (prev == '\r'))) return i;
  }
  return bytes.size();
}

// Written text with one odd byte at most, long enough for many words of the scan.
std::string mostly_written(std::mt19937& rng) {
  std::string bytes;
  const std::size_t lines = rng() % 12;
  for (std::size_t i = 0; i < lines; ++i)
    bytes += std::string(rng() % 90, 'a' + static_cast<char>(rng() % 26)) + "\r\n";
  const char* const odd[] = {"\r", "\n", "\x1A", "\r\r\n", "\n\r"};
  if (rng() % 4 != 0) bytes.insert(rng() % (bytes.size() + 1), odd[rng() % std::size(odd)]);
  return bytes;
}

TEST_F(DosText, WrittenTextEndsWhereReadingAndWritingWouldChangeTheBytes) {
  std::mt19937 rng(2027);
  for (const auto path : testsupport::supported_scan_paths()) {
    const platform::LineScan scan(path);
    for (int round = 0; round < 2000; ++round) {
      const std::string bytes = mostly_written(rng);
      const char before = "\r\n\0a"[rng() % 4];
      const std::size_t length = platform::written_text_length(bytes.data(), bytes.size(), before, scan);
      ASSERT_EQ(length, reference_written_length(bytes, before))
          << scan_path_name(path) << ", round " << round << ", " << bytes.size() << " bytes";
      // Up to its last line end, the written text comes back as it was (from a start of a line).
      const std::size_t last_lf = length == 0 ? std::string::npos : bytes.rfind('\n', length - 1);
      const std::string whole = last_lf == std::string::npos ? "" : bytes.substr(0, last_lf + 1);
      if (before != '\r') {
        ASSERT_EQ(written(reference_pieces(whole)), whole) << scan_path_name(path) << ", round " << round;
      }
    }
  }
}

}  // namespace
