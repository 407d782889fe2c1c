// Random data files, as hand editing, binary junk and broken copies leave them, through the
// piece reader, the sorted insert, the filtered rewrite, the deletion of old lines, the printout,
// the birthday loader and the /L listing: nothing crashes (run under the sanitizers), readers
// change no file, and the writers do what the reading rule says, compared with a model built on
// a character-by-character reader.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/command_line/batch_listing.hpp"
#include "calendar/command_line/text_out.hpp"
#include "calendar/data/records.hpp"
#include "calendar/data/store.hpp"
#include "calendar/files/birthday_table.hpp"
#include "calendar/files/delete_lines.hpp"
#include "calendar/printing/paged_printout.hpp"
#include "calendar/screens/listed_records.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "tests/support/dos_reference.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::StoreStatus;
using testsupport::read_file;
using testsupport::write_file;

// Each of the two tests runs through this many rounds.
constexpr int kFiles = 400;

using testsupport::reference_pieces;

// A piece without a newline is either the front part of an overlong line or a last line without
// its line end.
bool ends_line(const std::string& piece) { return !piece.empty() && piece.back() == '\n'; }

// Expects text whose line ends are a bare newline, as in the pieces; a CR already there would be
// doubled.
std::string dos_of(const std::string& text) {
  std::string out;
  for (const char c : text) c == '\n' ? out += "\r\n" : out += c;
  return out;
}

// The sorted insert on the reference pieces: before the first piece that, with its newline,
// is greater than the record; a missing line end before the record written first.
std::string model_insert(const std::vector<std::string>& pieces, const std::string& record) {
  const auto greater = [&](const std::string& piece) {
    // The newline takes part in the comparison. A record equal to the line is then a prefix of it
    // and counts as smaller, so it goes in front of its twin, while "abc" goes after a stored
    // "ab", since 'c' is greater than the newline.
    const std::string line = ends_line(piece) ? piece : piece + "\n";
    // Plain char may be signed, and bytes from 128 up would then sort before the digits.
    return std::lexicographical_compare(record.begin(), record.end(), line.begin(), line.end(), [](char a, char b) {
      return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
  };
  std::string out;
  bool placed = false;
  const auto place = [&] {
    // Needed when the record falls between two pieces of an overlong line or after an unterminated
    // last line: pieces "a\n", "b" and record "c" give "a\nb\nc\n".
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += record + "\n";
    placed = true;
  };
  for (const auto& piece : pieces) {
    if (!placed && greater(piece)) place();
    out += piece;
  }
  if (!placed) place();
  return dos_of(out);
}

// The rewrite that keeps the pieces kept() takes, in order; where pieces were dropped after an
// unended one, a line end closes the line it left open.
std::string model_keeping(const std::vector<std::string>& pieces, const std::function<bool(const std::string&)>& kept) {
  std::string out;
  bool dropped = false;
  for (const auto& piece : pieces) {
    if (!kept(piece)) {
      dropped = true;
      continue;
    }
    if (dropped && !out.empty() && out.back() != '\n') out += '\n';
    out += piece;
    dropped = false;
  }
  if (dropped && !out.empty() && out.back() != '\n') out += '\n';
  return dos_of(out);
}

// The filtered rewrite keeping the appointment lines.
std::string model_filter(const std::vector<std::string>& pieces) {
  return model_keeping(pieces, [](const std::string& piece) { return calendar::is_appointment_line(piece); });
}

// The deletion of the old lines: a line (its pieces up to the one with the line end) goes or
// stays by its first piece.
std::string model_delete_old(const std::vector<std::string>& pieces, const std::string& today_key) {
  bool at_line_start = true;
  bool keeping = true;
  return model_keeping(pieces, [&](const std::string& piece) {
    if (at_line_start) keeping = !calendar::is_old_line(piece, today_key);
    at_line_start = ends_line(piece);
    return keeping;
  });
}

// Builds data files and records from one seeded generator, so each draw shifts all later ones, and
// adding a draw changes the files that follow. The numbers are taken with % from the raw
// generator, because the standard distributions may differ between libraries.
class RandomFiles {
 public:
  explicit RandomFiles(unsigned seed) : random_(seed) {}

  // Ten key digits and up to 79 characters make 10 to 89, so some lines go over the 78 characters
  // of a piece. The day is drawn without regard to the month, so 31 February occurs.
  std::string appointment() {
    std::string line = two(random_() % 100) + two(1 + random_() % 12) + two(1 + random_() % 31) + two(random_() % 24) +
                       two(random_() % 60);
    return line + text(random_() % 80);
  }

  std::string birthday() { return two(1 + random_() % 12) + two(1 + random_() % 31) + text(random_() % 60); }

  std::string file() {
    std::string bytes;
    const int lines = static_cast<int>(random_() % 40);
    for (int i = 0; i < lines; ++i) {
      // Five of the nine outcomes give an appointment. Case 3 is a single digit repeated up to 11
      // times, a key that may be too short.
      switch (random_() % 9) {
        case 0: bytes += junk(random_() % 200); break;
        case 1: break;  // an empty line
        case 2: bytes += birthday(); break;
        case 3: bytes += std::string(random_() % 12, '0' + random_() % 10); break;
        default: bytes += appointment(); break;
      }
      bytes += random_() % 5 == 0 ? "\n" : "\r\n";
    }
    // Cuts 1 to 30 bytes off the end, never more than there are. This can leave half a line, or a
    // CR without its LF.
    if (random_() % 3 == 0 && !bytes.empty())
      bytes.resize(bytes.size() - 1 - random_() % std::min<std::size_t>(bytes.size(), 30));
    // The Ctrl-Z may land anywhere, even at the very end; readers stop there, so the rest of the
    // file must not come back.
    if (random_() % 10 == 0) bytes.insert(random_() % (bytes.size() + 1), 1, '\x1A');
    return bytes;
  }

  std::string record() {
    switch (random_() % 4) {
      case 0: return birthday();
      case 1: return junk(random_() % 90);
      default: return appointment();
    }
  }

  std::mt19937& engine() { return random_; }

 private:
  // Takes values from 0 to 99; 7 gives "07". From 100 on the first character would no longer be a
  // digit.
  static std::string two(unsigned value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  }

  std::string text(std::size_t length) {
    std::string out;
    // Covers 32 to 126, the printable ASCII characters, so this text never brings in a line end.
    for (std::size_t i = 0; i < length; ++i) out += static_cast<char>(32 + random_() % 95);
    return out;
  }

  std::string junk(std::size_t length) {
    std::string out;
    // Any byte can come up, line ends, NUL and Ctrl-Z included, so one junk run may hold several
    // lines or end the file early.
    for (std::size_t i = 0; i < length; ++i) out += static_cast<char>(random_() % 256);
    return out;
  }

  std::mt19937 random_;
};

// Whatever the writers store, the record stands on a line of its own: line ends and Ctrl-Z in
// the record are stored as blanks.
std::string as_stored(std::string record) {
  std::replace_if(
      record.begin(), record.end(), [](char c) { return c == '\n' || c == '\r' || c == '\x1A'; }, ' ');
  return record;
}

TEST(StoreRandom, ReadersAndWritersOnRandomFiles) {
  testsupport::ScratchDir dir;
  const fs::path data = dir / "KALMERIX.TER";
  const fs::path temp = dir / calendar::kTempFileName;
  RandomFiles random(20250101);
  for (int n = 0; n < kFiles; ++n) {
    const std::string bytes = random.file();
    const auto pieces = reference_pieces(bytes);
    write_file(data, bytes);

    {
      platform::UniqueFd fd(::open(data.c_str(), O_RDONLY));
      platform::DosTextReader reader(fd.get());
      std::vector<std::string> read;
      std::string piece;
      while (reader.next(piece)) read.push_back(piece);
      // Stops the test at once, because the two models below start from these same pieces.
      ASSERT_EQ(read, pieces) << "file " << n;
    }

    const std::string record = random.record();
    ASSERT_EQ(calendar::sorted_insert(data, record, temp), StoreStatus::ok);
    // The model gets the record as it is stored, since the blanks put in for line ends count in
    // the ordering as well.
    ASSERT_EQ(read_file(data), model_insert(pieces, as_stored(record))) << "file " << n;

    // The insert has changed the file, so the original bytes go back before the filter is tried on
    // the same pieces.
    write_file(data, bytes);
    ASSERT_EQ(calendar::rewrite_filtered(data, calendar::is_appointment_line, temp), StoreStatus::ok);
    ASSERT_EQ(read_file(data), model_filter(pieces)) << "file " << n;
  }
}

// Files as the writers leave them (every line end CR LF), sorted, with lines of every length
// around the piece length, and at most one odd stretch somewhere: a lone CR, a line end
// without its CR, a Ctrl-Z with bytes behind it, a CR or a line without its line end at the
// very end. The sorted insert copies what is as the writer writes it and reads the rest piece
// by piece: the record lands where the model puts it, the odd stretch before or behind it,
// also in files longer than a read buffer.
TEST(StoreRandom, InsertingIntoWrittenFilesWithOneOddStretch) {
  testsupport::ScratchDir dir;
  const fs::path data = dir / "KALMERIX.TER";
  const fs::path temp = dir / calendar::kTempFileName;
  RandomFiles random(20270104);
  auto& engine = random.engine();
  const char* const odd[] = {"", "\r", "\n", "\x1A", "\r\x1A\n"};
  for (int n = 0; n < kFiles; ++n) {
    const int count = n % 40 == 0 ? 6000 : static_cast<int>(engine() % 30);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      std::string line = random.appointment();
      if (engine() % 6 == 0) line.resize(60 + engine() % 40, 'x');  // around 78 characters
      if (engine() % 20 == 0) line += std::string(engine() % 300, 'y');
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    switch (engine() % 4) {
      case 0: break;  // as written
      case 1:
        if (!bytes.empty()) bytes.resize(bytes.size() - 1 - engine() % 2);  // no LF, or no CR LF at the end
        break;
      default: bytes.insert(engine() % (bytes.size() + 1), odd[engine() % std::size(odd)]); break;
    }
    write_file(data, bytes);
    // Mostly between the lines of the file, so that the odd stretch falls on either side.
    std::string record = random.appointment();
    if (!lines.empty() && engine() % 4 != 0) record = lines[engine() % lines.size()].substr(0, 10 + engine() % 80);
    ASSERT_EQ(calendar::sorted_insert(data, record, temp), StoreStatus::ok);
    ASSERT_EQ(read_file(data), model_insert(reference_pieces(bytes), as_stored(record))) << "file " << n;
  }
}

TEST(StoreRandom, DeletingTheOldLinesOfRandomFiles) {
  testsupport::ScratchDir dir;
  const fs::path data = dir / "KALMERIX.TER";
  RandomFiles random(19950315);
  for (int n = 0; n < kFiles; ++n) {
    const std::string bytes = random.file();
    const auto pieces = reference_pieces(bytes);
    // Mostly the date of a line of the file, so that lines of today's date stand beside the
    // old ones.
    std::string today = random.appointment().substr(0, 6);
    const std::string& chosen = pieces.empty() ? today : pieces[random.engine()() % pieces.size()];
    if (chosen.size() >= 6 &&
        std::all_of(chosen.begin(), chosen.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }))
      today = chosen.substr(0, 6);
    write_file(data, bytes);
    const calendar::OldDeletion deletion = calendar::delete_old_lines(data, today, dir / calendar::kTempFileName);
    ASSERT_EQ(deletion.status, StoreStatus::ok);
    ASSERT_EQ(read_file(data), model_delete_old(pieces, today)) << "file " << n;
  }
}

// The bytes a printout takes from the data files, one string a call.
class DataCalls final : public calendar::PrintOutput {
 public:
  void layout(std::string_view) override {}
  void data(std::string_view bytes) override { calls.emplace_back(bytes); }
  bool finish() override { return true; }
  std::vector<std::string> calls;
};

// The text an entry shows, by the rule itself: from position 11 on, without the codes 0 to 14
// and 255, and without blanks from position 63 on.
std::string model_entry_text(std::string_view piece) {
  std::string text;
  for (std::size_t i = 10; i < piece.size(); ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c <= 14 || c == 255 || (c == ' ' && i >= 62)) continue;
    text += piece[i];
  }
  return text;
}

TEST(StoreRandom, PrintingRandomFilesGivesEveryAppointmentItsEntry) {
  testsupport::ScratchDir dir;
  const fs::path data = dir / "KALMERIX.TER";
  RandomFiles random(19950401);
  for (int n = 0; n < kFiles; ++n) {
    const std::string bytes = random.file();
    write_file(data, bytes);
    std::vector<std::string> entries;
    for (const std::string& piece : reference_pieces(bytes)) {
      if (!calendar::is_appointment_line(piece)) continue;
      ASSERT_EQ(calendar::appointment_entry_text(piece), model_entry_text(piece)) << "file " << n;
      entries.push_back(calendar::appointment_entry_head(piece) + model_entry_text(piece));
    }
    DataCalls out;
    platform::UniqueFd fd(::open(data.c_str(), O_RDONLY));
    calendar::write_printout(fd.get(), calendar::BirthdayTable{}, calendar::PrintLayout{}, out);
    ASSERT_EQ(out.calls, entries) << "file " << n;
  }
}

TEST(StoreRandom, ListingAndBirthdayLoaderOnRandomFiles) {
  testsupport::ScratchDir dir;
  const calendar::BatchListingFiles files{dir / "KALMERIX.CFG", dir / "KALMERIX.GEB", dir / "KALMERIX.TER"};
  RandomFiles random(4711);
  for (int n = 0; n < kFiles; ++n) {
    std::string appointments = random.file();
    std::string birthdays = random.file();
    std::string config = random.file() + "BATCHCOL=" + random.record() + "\r\n";
    write_file(files.appointments, appointments);
    write_file(files.birthdays, birthdays);
    write_file(files.config, config);
    const calendar::Date today{static_cast<int>(1 + random.engine()() % 31),
                               static_cast<int>(1 + random.engine()() % 12),
                               static_cast<int>(1951 + random.engine()() % 100)};
    calendar::StringTextOut out;
    EXPECT_TRUE(calendar::batch_listing(files, today, static_cast<int>(1 + random.engine()() % 12), 4, out));
    const auto table = calendar::load_birthdays(files.birthdays);
    for (const auto& line : table.lines) EXPECT_TRUE(calendar::is_birthday_to_load(line));
    EXPECT_EQ(read_file(files.appointments), appointments);
    EXPECT_EQ(read_file(files.birthdays), birthdays);
    EXPECT_EQ(read_file(files.config), config);
  }
}

}  // namespace
