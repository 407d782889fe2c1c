// "Alle Termine": the pages of the file, the counter and key hints on the bottom border, the
// keys that move between pages, and what a file without appointments or a missing file shows.

#include "calendar/screens/viewer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "calendar/data/records.hpp"
#include "calendar/files/line_index.hpp"
#include "kit/text_rows.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/text_format.hpp"
#include "tests/calendar/full_screen_fixture.hpp"
#include "tests/calendar/long_entries.hpp"
#include "tests/support/dos_reference.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

// Appointment number i (from 1): 15.03.95, a minute apart from 00:01 on.
std::string line(int i) {
  return calendar::make_appointment_line(95, 3, 15, i / 60, i % 60, "Termin " + std::to_string(i));
}
std::string entry(int i) { return platform::format(" Mi 15.03.95, %02d:%02d h: Termin %d", i / 60, i % 60, i); }
std::string file_of(int count) {
  std::string text = "\r\n";
  for (int i = 1; i <= count; ++i) text += line(i) + "\r\n";
  return text;
}

// The box character takes three bytes in UTF-8, so std::string(n, c) cannot repeat it. The result
// is n columns wide but 3n bytes long.
std::string dashes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

// The title with its brackets is 16 columns wide, so 1 + 31 + 16 + 31 + 1 fills the 80 columns.
const std::string kTop = "┌" + dashes(31) + "┤ Alle Termine ├" + dashes(31) + "┐";

// The viewer's window over the main screen: inside rows as given, the bottom border with the
// counter text from column 1 and the hints at columns 42 and 57.
Picture viewer_picture(const std::vector<std::string>& inside, const std::string& counter, const std::string& left,
                       const std::string& right) {
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attrs(0, 9, "H").attr_run(0, 19, 7, 'S');
  p.text(1, 0, kTop, 'T');
  for (int r = 2; r <= 22; ++r) {
    // Screen row 2 is inside[0]. Rows past the end of the list get an empty text, which leaves the
    // frame's blanks standing.
    const auto index = static_cast<std::size_t>(r - 2);
    p.text(r, 0, "│" + std::string(78, ' ') + "│", 'T').text(r, 1, index < inside.size() ? inside[index] : "");
  }
  // The plain border goes down first and the other texts overwrite it; an empty hint therefore
  // leaves dashes in its place.
  p.text(23, 0, "└" + dashes(78) + "┘", 'T').text(23, 1, counter).text(23, 42, left).text(23, 57, right);
  return p;
}

// Rows for appointments first..last, after the empty row that the first line end leaves.
std::vector<std::string> entries(int first, int last) {
  // Later pages begin with this empty row too, so an entry's row depends on its place on the page:
  // the first one is on screen row 3.
  std::vector<std::string> rows = {""};
  for (int i = first; i <= last; ++i) rows.push_back(entry(i));
  return rows;
}

// Pairs of hints for columns 42 and 57. A hint that is not empty fills its place exactly, 15
// columns on the left and 22 on the right, so the second one ends at column 78, just before the
// corner.
const std::string kOnePage[] = {"", "────────────────[ESC]─"};
const std::string kFirst[] = {"────────[Ende]─", "────────[Bild↓]─[ESC]─"};
const std::string kMiddle[] = {"─[Pos1]─[Ende]─", "[Bild↑]─[Bild↓]─[ESC]─"};
const std::string kLast[] = {"─[Pos1]────────", "[Bild↑]─────────[ESC]─"};

class Viewer : public screentest::FullScreenTest {
 protected:
  // From the welcome box into " Lesen " / " Alle Termine ".
  void open_viewer() { keys({keys::kEnter, keys::from_char('l'), keys::from_char('a')}); }
};

// A page holds 18 entries, and the counter names the last one shown. Ende goes to the last page
// that has entries: with 520 lines, 28 full pages end at 504, so it begins at 505; with 36 it
// begins at 19, since a third page would be empty. Bild↑ need not land on these page starts: from
// the page with just entry 37 it shows 2 to 19.
TEST_F(Viewer, PagesAndHints) {
  struct Case {
    const char* what;
    int count;
    std::vector<keys::Key> keys;
    int first, last;  // appointments on the page
    const char* counter;
    // Points to the first string of one of the pairs above; [0] is the left hint and [1] the
    // right.
    const std::string* hints;
  };
  const Case cases[] = {
      {"18: every key but Esc shows the page again",
       18,
       {keys::kPgDn, keys::kEnd, keys::kHome, keys::kUp, keys::kEnter},
       1,
       18,
       "──18 von 18",
       kOnePage},
      {"19: the first page", 19, {}, 1, 18, "──18 von 19", kFirst},
      {"19: Ende", 19, {keys::kEnd}, 19, 19, "──19 von 19", kLast},
      {"19: Bild↓", 19, {keys::kPgDn}, 19, 19, "──19 von 19", kLast},
      {"19: ↑ on the first page", 19, {keys::kUp}, 1, 18, "──18 von 19", kFirst},
      {"36: Ende corrected to the second page", 36, {keys::kEnd}, 19, 36, "──36 von 36", kLast},
      {"37: page 2 still offers Bild↓", 37, {keys::kPgDn}, 19, 36, "──36 von 37", kMiddle},
      {"37: the last page", 37, {keys::kPgDn, keys::kPgDn}, 37, 37, "──37 von 37", kLast},
      {"37: Bild↑ from the last page", 37, {keys::kPgDn, keys::kPgDn, keys::kPgUp}, 2, 19, "──19 von 37", kMiddle},
      {"120: Pos1 leaves no digit of 108",
       120,
       {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kHome},
       1,
       18,
       "──18 von 120",
       kFirst},
      {"120: three digits from column 2",
       120,
       {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn},
       91,
       108,
       "─108 von 120",
       kMiddle},
      {"520 and Ende: every line kept", 520, {keys::kEnd}, 505, 520, "─520 von 520", kLast},
      {"1000 and Ende", 1000, {keys::kEnd}, 991, 1000, "1000 von 1000", kLast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file has to be in place before the program runs. No case types Esc, so the script runs
    // out with the viewer still open and the shown screen is its page.
    testsupport::write_file(session.files.appointments, file_of(c.count));
    start_over();
    terminal.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('a')});
    for (keys::Key k : c.keys) terminal.push_key(k);
    run();
    EXPECT_TRUE(
        ScreenIs(terminal.shown(), viewer_picture(entries(c.first, c.last), c.counter, c.hints[0], c.hints[1])));
    EXPECT_FALSE(terminal.shown().cursor().visible);
  }
}

// Long entries wrap onto a second row, and a page holds no more of them than the window's 20
// rows below its first: 1-9 long and 10 short fill 19 rows (long 11 would need 21); 11-28 are
// eighteen lines in 20 rows; 29-39 fill 20 rows; 40 stands alone.
TEST_F(Viewer, PagesOfLongEntriesHoldWhatTheWindowShowsAndEveryKeyReachesThem) {
  struct Case {
    const char* what;
    std::vector<keys::Key> keys;
    int first, last;  // appointments on the page
    const char* counter;
    const std::string* hints;
  };
  const Case cases[] = {
      {"the first page", {}, 1, 10, "──10 von 40", kFirst},
      {"Bild↓", {keys::kPgDn}, 11, 28, "──28 von 40", kMiddle},
      {"Bild↓ twice", {keys::kPgDn, keys::kPgDn}, 29, 39, "──39 von 40", kMiddle},
      {"Bild↓ to the last page", {keys::kPgDn, keys::kPgDn, keys::kDown}, 40, 40, "──40 von 40", kLast},
      {"Bild↓ on the last page", {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn}, 40, 40, "──40 von 40", kLast},
      {"Ende", {keys::kEnd}, 40, 40, "──40 von 40", kLast},
      {"Pos1 from the last page", {keys::kEnd, keys::kHome}, 1, 10, "──10 von 40", kFirst},
      {"Bild↑ from the third page", {keys::kPgDn, keys::kPgDn, keys::kPgUp}, 11, 28, "──28 von 40", kMiddle},
      {"↑ from the second page", {keys::kPgDn, keys::kUp}, 1, 10, "──10 von 40", kFirst},
      // As with short entries, Bild↑ on a last page that is not full goes back two pages from
      // the end: before the fullest page that ends the list (30-40), which begins at 12.
      {"Bild↑ from the last page", {keys::kEnd, keys::kPgUp}, 12, 29, "──29 von 40", kMiddle},
      {"Bild↑ on to the page before 12", {keys::kEnd, keys::kPgUp, keys::kPgUp}, 2, 12, "──12 von 40", kMiddle},
      {"Bild↑ back to the first page",
       {keys::kEnd, keys::kPgUp, keys::kPgUp, keys::kPgUp},
       1,
       10,
       "──10 von 40",
       kFirst},
      {"Bild↓ from the page of 12", {keys::kEnd, keys::kPgUp, keys::kPgDn}, 30, 40, "──40 von 40", kLast},
  };
  testsupport::write_file(session.files.appointments, calendar_test::mixed_file());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_over();
    terminal.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('a')});
    for (keys::Key k : c.keys) terminal.push_key(k);
    run();
    std::vector<std::string> rows = {""};
    for (const std::string& row : calendar_test::mixed_rows(c.first, c.last)) rows.push_back(row);
    EXPECT_TRUE(ScreenIs(terminal.shown(), viewer_picture(rows, c.counter, c.hints[0], c.hints[1])));
  }
}

const std::vector<std::string> kNothingFound = {"", "", "   * Es wurden keine Termine gefunden *"};

TEST_F(Viewer, WhenNothingCanBeShown) {
  struct Case {
    const char* what;
    std::string file;
    const char* counter;
  };
  // A line is digit-led when its first two characters are digits. Without such a line the border
  // stays plain; with them the counter appears even if none can be shown. "95031" is too short and
  // "9503x50930Termin" has no digit where the day begins, hence 0 of 2.
  const Case cases[] = {
      {"an empty file", "", "──────────"},
      {"no digit-led line", "\r\nZahnarzt 9503150930\r\n 9503150930 Termin\r\n", "──────────"},
      {"digit-led lines that are no appointments", "95031\r\n9503x50930Termin\r\n", "──0  von 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::write_file(session.files.appointments, c.file);
    start_over();
    terminal.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('a')});
    run();
    EXPECT_TRUE(ScreenIs(terminal.shown(), viewer_picture(kNothingFound, c.counter, "", "")));
  }
}

// The bad line is counted, so the counter ends at 3, but the picture has the same single empty row
// above the first entry as a file without it.
TEST_F(Viewer, AFailingFirstLineStillUsesItsRowAndTheEntriesFollow) {
  testsupport::write_file(session.files.appointments, "95031\r\n" + line(1) + "\r\n" + line(2) + "\r\n");
  open_viewer();
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), viewer_picture(entries(1, 2), "──3  von 3", kOnePage[0], kOnePage[1])));
}

TEST_F(Viewer, AMissingFileShowsError207) {
  std::filesystem::remove(session.files.appointments);
  open_viewer();
  const std::string message =
      "  Fehler 207: Datei " + session.files.appointments.string() + " kann nicht gelesen werden! ";
  std::vector<std::string> inside = {""};
  // Broken at blanks, whatever the length of the scratch directory's path.
  for (const std::string& row : kit::text_rows(message, 78)) inside.push_back(row);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), viewer_picture(inside, "──────────", "", "")));
  EXPECT_EQ(terminal.bells(), 1);
}

// Hand-edited lines: bytes are characters (ESC "A" switches nothing), impossible dates get
// "??", an overlong line comes in 78-character pieces, the last line needs no line end, and a
// Ctrl-Z ends the file.
TEST_F(Viewer, HandEditedLines) {
  // Ten digits and 68 x make exactly 78 characters, so the cut falls before the second date, and
  // the rest is digit-led and becomes an entry of its own.
  const std::string overlong = "9503150800" + std::string(68, 'x') + "9503150900Fortsetzung";
  // The literals are split after \x1B because a hex escape takes in every hex digit that follows:
  // an A or a 3 directly behind it would become part of the escape.
  testsupport::write_file(session.files.appointments,
                          "9503150900Rot \x1B"
                          "AN und \x01\xFF weiter\r\n"
                          "9502311000Kein Tag\r\n"
                          "95\x1B"
                          "3151100Monat ESC\r\n" +
                              overlong +
                              "\r\n"
                              "9512241800ohne Zeilenende");
  open_viewer();
  // The heading of an entry takes 23 columns, so 55 x fit beside it and 13 wrap to the next row.
  // That entry has two rows but counts once, which makes six. The ESC in the month does not keep
  // its line from being shown.
  std::vector<std::string> rows = {"",
                                   // clang-format off
                                   " Mi 15.03.95, 09:00 h: Rot ←AN und  weiter",
                                   " ?? 31.02.95, 10:00 h: Kein Tag",
                                   " ?? 15.←3.95, 11:00 h: Monat ESC",
                                   // clang-format on
                                   " Mi 15.03.95, 08:00 h: " + std::string(55, 'x'), std::string(13, 'x'),
                                   " Mi 15.03.95, 09:00 h: Fortsetzung", " So 24.12.95, 18:00 h: ohne Zeilenende"};
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), viewer_picture(rows, "──6  von 6", kOnePage[0], kOnePage[1])));
}

// The Ctrl-Z stands right behind the second line's text: that line still counts, the third does
// not.
TEST_F(Viewer, CtrlZEndsTheFile) {
  testsupport::write_file(session.files.appointments, line(1) + "\r\n" + line(2) + "\x1A\r\n" + line(3) + "\r\n");
  open_viewer();
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), viewer_picture(entries(1, 2), "──2  von 2", kOnePage[0], kOnePage[1])));
}

// The viewer keeps the file open and reads each page from it when the page is drawn: a
// calendar put in the file's place meanwhile leaves the pages as they were; a file cut short
// in place shows what is left and rows without entries, and the keys still page through it.
TEST_F(Viewer, TheFileChangedWhileThePagesAreShown) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
    std::vector<keys::Key> keys;
    std::vector<std::string> rows;
    const char* counter;
    const std::string* hints;
  };
  const auto cut_after_line_20 = [](const std::filesystem::path& file) {
    std::filesystem::resize_file(file, file_of(20).size());
  };
  const auto replaced = [](const std::filesystem::path& file) {
    const std::filesystem::path other = file.string() + ".NEU";
    testsupport::write_file(other, file_of(3));
    std::filesystem::rename(other, file);
  };
  const Case cases[] = {
      {"put in its place", replaced, {keys::kPgDn}, entries(19, 36), "──36 von 37", kMiddle},
      {"put in its place, Ende and Pos1", replaced, {keys::kEnd, keys::kHome}, entries(1, 18), "──18 von 37", kFirst},
      {"cut short: what is left", cut_after_line_20, {keys::kPgDn}, entries(19, 20), "──36 von 37", kMiddle},
      {"cut short: nothing left", cut_after_line_20, {keys::kPgDn, keys::kPgDn}, {}, "──37 von 37", kLast},
      {"cut short: back to what is left",
       cut_after_line_20,
       {keys::kEnd, keys::kPgUp},
       entries(2, 19),
       "──19 von 37",
       kMiddle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::write_file(session.files.appointments, file_of(37));
    start_over();
    bool changed = false;
    terminal.on_present([&](const platform::Screen& screen) {
      if (changed || screen.text().find("18 von 37") == std::string::npos) return;
      changed = true;
      c.change(session.files.appointments);
    });
    terminal.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('a')});
    for (keys::Key k : c.keys) terminal.push_key(k);
    run();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(ScreenIs(terminal.shown(), viewer_picture(c.rows, c.counter, c.hints[0], c.hints[1])));
  }
}

TEST_F(Viewer, AHotKeyComesBackToThePage) {
  testsupport::write_file(session.files.appointments, file_of(19));
  open_viewer();
  keys({keys::ctrl('v'), keys::kEnter});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), viewer_picture(entries(1, 18), "──18 von 19", kFirst[0], kFirst[1])));
}

TEST_F(Viewer, EscClosesTheWindow) {
  testsupport::write_file(session.files.appointments, file_of(19));
  open_viewer();
  // Leaving from the second page checks that closing does not depend on the page. Row 3 then shows
  // the menu again, and row 23, where the window's border was, the main screen.
  keys({keys::kPgDn, keys::kEsc});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen, 3, {"░░░░░░░░░░░░░░░░░░│  Alle Termine             │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"}));
  EXPECT_TRUE(testsupport::ScreenRowsAre(screen, 23, {screentest::main_screen_15_march_1995().rows()[23]}));
  EXPECT_FALSE(screen.cursor().visible);
}

// The pieces the reading rule cuts that begin with two digits: those the viewer keeps.
std::vector<std::string> digit_led_reference_pieces(const std::string& bytes) {
  std::vector<std::string> kept;
  for (const auto& piece : testsupport::reference_pieces(bytes))
    if (piece.size() >= 2 && platform::is_digit(piece[0]) && platform::is_digit(piece[1])) kept.push_back(piece);
  return kept;
}

// The loaded lines are the digit-led pieces the DOS reading rule cuts, CRs, long lines and
// Ctrl-Z anywhere; those with text from position 63 on are marked.
TEST(ViewerLoading, KeepsTheDigitLedPiecesOfTheReadingRule) {
  std::mt19937 random(11);
  const std::string alphabet = "0123456789a\r\r\n\n ";
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 600);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 97 == 0 ? '\x1A' : alphabet[random() % alphabet.size()];
      if (random() % 3 == 0) bytes += std::string(random() % 90, '7');
    }
    const std::vector<std::string> expected = digit_led_reference_pieces(bytes);
    for (const auto path : testsupport::supported_scan_paths()) {
      const calendar::DigitLedLines lines = calendar::DigitLedLines::of_bytes(bytes, path);
      std::vector<std::string> loaded;
      for (std::size_t i = 0; i < lines.size(); ++i) loaded.push_back(lines.piece(i));
      ASSERT_EQ(loaded, expected) << "round " << round << ", path " << platform::scan_path_name(path);
      // Paging trusts a piece without the mark to have nothing but blanks from position 63 on.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& piece = loaded[i];
        const bool reaches = piece.size() > 62 && piece.find_first_not_of(" \n", 62) != std::string::npos;
        ASSERT_TRUE(!reaches || lines.may_reach_past_62(i))
            << "round " << round << ", path " << platform::scan_path_name(path) << ": " << piece;
      }
    }
  }
}

// The file is read a piece at a time: whatever the reads' size, a line, a CR, a long line's
// piece or a Ctrl-Z cut by the end of a read gives the pieces of one read of the whole file, and
// each piece read back from the file at its start is the piece the reading rule cuts there. The
// load also finds whether any of them shows an entry.
TEST(ViewerLoading, PiecesCutByTheEndOfAReadAreThoseOfTheWholeFile) {
  std::mt19937 random(23);
  const std::string alphabet = "0123456789a \r\r\n\n";
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 197 == 0 ? '\x1A' : alphabet[random() % alphabet.size()];
      if (random() % 4 == 0) bytes += std::string(random() % 100, random() % 2 == 0 ? '\r' : '7');
      if (random() % 9 == 0) bytes += std::string(random() % 80, ' ');
    }
    const std::vector<std::string> expected = digit_led_reference_pieces(bytes);
    for (const std::size_t read_size : {std::size_t{1}, std::size_t{2}, std::size_t{63}, std::size_t{64},
                                        std::size_t{79}, static_cast<std::size_t>(1 + random() % 300)}) {
      for (const auto path : testsupport::supported_scan_paths()) {
        const auto lines = calendar::DigitLedLines::of_bytes(bytes, path, read_size);
        const std::string where = "round " + std::to_string(round) + ", reads of " + std::to_string(read_size) +
                                  ", path " + platform::scan_path_name(path);
        std::vector<std::string> loaded;
        for (std::size_t i = 0; i < lines.size(); ++i) loaded.push_back(lines.piece(i));
        ASSERT_EQ(loaded, expected) << where;
        ASSERT_EQ(lines.any_appointment(), std::any_of(expected.begin(), expected.end(), calendar::is_appointment_line))
            << where;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string& piece = loaded[i];
          const bool reaches = piece.size() > 62 && piece.find_first_not_of(" \n", 62) != std::string::npos;
          ASSERT_TRUE(!reaches || lines.may_reach_past_62(i)) << where << ": " << piece;
          ASSERT_TRUE(!reaches || lines.any_may_reach_past_62(0, lines.size())) << where;
        }
      }
    }
  }
}

// Files as the entry form writes them, lines of one length ending in CR LF, with an odd stretch
// here and there: a line feed or a CR put into a line or in place of one of its bytes, a line a
// byte longer, a lone line end, a line too long for one piece, a Ctrl-Z; read whole and in
// reads that cut the lines.
TEST(ViewerLoading, RunsOfLinesOfOneLengthGiveThePiecesOfTheReadingRule) {
  std::mt19937 random(31);
  const std::string odd[] = {"\n", "\r", "7", "\r\n", std::string(100, '8') + "\r\n", "\x1A"};
  for (int round = 0; round < 150; ++round) {
    const std::size_t length = 2 + random() % 90;  // CR LF included
    // Digits throughout, so that each part of a line cut in two is a piece of its own.
    std::string line = std::to_string(10 + random() % 90) + std::string(length, '5');
    line.resize(length - 2);
    line += "\r\n";
    std::string bytes;
    const int lines = 1 + static_cast<int>(random() % 200);
    for (int i = 0; i < lines; ++i) {
      std::string next = line;
      if (random() % 40 == 0) next.insert(random() % next.size(), odd[random() % std::size(odd)]);
      if (random() % 40 == 0) next[random() % next.size()] = random() % 2 == 0 ? '\n' : '\r';
      bytes += next;
    }
    const std::vector<std::string> expected = digit_led_reference_pieces(bytes);
    for (const std::size_t read_size : {std::size_t{1} << 18, std::size_t{77}, std::size_t{64 * 5 + 3},
                                        static_cast<std::size_t>(1 + random() % 3000)}) {
      for (const auto path : testsupport::supported_scan_paths()) {
        const auto loaded_lines = calendar::DigitLedLines::of_bytes(bytes, path, read_size);
        std::vector<std::string> loaded;
        for (std::size_t i = 0; i < loaded_lines.size(); ++i) loaded.push_back(loaded_lines.piece(i));
        ASSERT_EQ(loaded, expected) << "round " << round << ", reads of " << read_size << ", path "
                                    << platform::scan_path_name(path);
      }
    }
  }
}

}  // namespace
