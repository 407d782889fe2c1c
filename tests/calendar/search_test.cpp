// "Suchbegriff": which lines a term finds, the form that keeps the last term, the page break
// after 18 hits, and the messages for no hit and for a missing file.

#include "calendar/screens/search.hpp"

#include <gtest/gtest.h>

#include <random>

#include "calendar/data/records.hpp"
#include "kit/text_rows.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/text_format.hpp"

#include "tests/calendar/full_screen_fixture.hpp"
#include "tests/calendar/long_entries.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

std::string dashes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

const std::string kFile =
    // clang-format off
    "\r\n"
    "0102050800Linie95 Bahnhof\r\n"
    "95031\r\n"
    "9503150930Zahnarzt Dr. M\x81ller\r\n"
    "9503151030Friseur\r\n"
    "9503161400ZAHNARZT\r\n"
    "9512241800\x8E" "rzte-Treffen\r\n"
    // clang-format on
    "9601101200Zimmer 1030, 100% sicher\r\n";

// What the search finds, said plainly: the term in a blank followed by the piece as far as two
// pieces reach, its a..z in capitals.
bool plainly_matches(std::string_view piece, std::string_view term) {
  const std::size_t reach = 2 * platform::DosTextReader::kMaxPiece - 1;
  const std::string searched = " " + platform::upper(piece.substr(0, std::min(piece.size(), reach)));
  return searched.find(term) != std::string::npos;
}

// Pieces and terms of a few bytes that meet often: letters in both cases, blanks, digits, an
// umlaut in both cases and a byte above 127 whose neighbour in the code page is a letter; long
// pieces with the term around the end of what is searched.
TEST(SearchMatch, RandomPiecesAndTermsAsThePlainRuleSays) {
  constexpr std::string_view kBytes = "aAbBzZ 1%\x81\x9A\xE1\t";
  std::mt19937 random(1995);
  const auto some_bytes = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += kBytes[random() % kBytes.size()];
    return text;
  };
  int hits = 0;
  for (int round = 0; round < 200000; ++round) {
    const bool is_long = round % 50 == 0;
    std::string piece = some_bytes(is_long ? 160 + random() % 12 : random() % 12);
    std::string typed = some_bytes(random() % 5);
    const std::string term = calendar::take_search_term(typed);
    if (is_long && !term.empty()) piece.replace(148 + random() % 12, term.size(), term);
    const bool expected = plainly_matches(piece, term);
    ASSERT_EQ(calendar::piece_matches(piece, term), expected) << "piece '" << piece << "' term '" << term << "'";
    hits += expected;
  }
  EXPECT_GT(hits, 20000);  // the cases above are not all misses
}

// The " Lesen " pull-down open again over the main screen, as every reading function leaves it.
void expect_reading_menu(const platform::Screen& screen) {
  EXPECT_TRUE(testsupport::ScreenRowsAre(
      screen, 9, {"░░░░░░░░░░░░░░░░░░│  Suchbegriff              │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"}));
  EXPECT_TRUE(testsupport::ScreenRowsAre(screen, 23, {screentest::main_screen_15_march_1995().rows()[23]}));
}

class Search : public screentest::FullScreenTest {
 protected:
  Search() { testsupport::write_file(session.files.appointments, kFile); }
  // From the welcome box into " Lesen " / " Suchbegriff ", the term typed and Enter.
  void search_for(std::string_view utf8) {
    keys({keys::kEnter, keys::from_char('l'), keys::from_char('s')});
    type(utf8);
    keys({keys::kEnter});
  }
};

// The search window over the main screen with the given inside rows; the form's row (with the
// prompt, and the term in the field) at field_row, -1 when it has scrolled away.
Picture search_window(const std::vector<std::string>& inside, int field_row, std::string_view term,
                      std::string_view hint = "") {
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attrs(0, 9, "H").attr_run(0, 19, 7, 'S');
  p.text(1, 0, "┌" + dashes(31) + "┤ Suchbegriff ├" + dashes(32) + "┐", 'T');
  for (int r = 2; r <= 22; ++r) p.text(r, 0, "│" + std::string(78, ' ') + "│", 'T');
  p.text(23, 0, "└" + dashes(78) + "┘", 'T').text(23, 57, hint);
  for (std::size_t i = 0; i < inside.size(); ++i) p.text(2 + static_cast<int>(i), 1, inside[i]);
  if (field_row >= 0) {
    p.text(2 + field_row, 4, "Suchbegriff:").text(2 + field_row, 18, std::string(50, ' '), 'F');
    p.text(2 + field_row, 18, term);
  }
  return p;
}

// The window after a search: the form in its place, the listed rows below the cursor's row.
Picture search_picture(std::string_view term, const std::vector<std::string>& rows) {
  std::vector<std::string> inside(5);
  inside.insert(inside.end(), rows.begin(), rows.end());
  return search_window(inside, 2, term);
}

const std::vector<std::string> kNothing = {"", "   * Es wurden keine Termine gefunden *"};

TEST_F(Search, TermsAndTheLinesTheyFind) {
  const std::string linie = " Mo 05.02.01, 08:00 h: Linie95 Bahnhof";
  const std::string zahnarzt = " Mi 15.03.95, 09:30 h: Zahnarzt Dr. Müller";
  const std::string friseur = " Mi 15.03.95, 10:30 h: Friseur";
  const std::string upper = " Do 16.03.95, 14:00 h: ZAHNARZT";
  const std::string aerzte = " So 24.12.95, 18:00 h: Ärzte-Treffen";
  const std::string zimmer = " Mi 10.01.96, 12:00 h: Zimmer 1030, 100% sicher";
  struct Case {
    const char* term;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"zahnarzt", {zahnarzt, upper}},
      {"ärzte", kNothing},
      {"Ärzte", {aerzte}},
      {"   ", {linie, zahnarzt, friseur, upper, aerzte, zimmer}},
      {" 95", {zahnarzt, friseur, upper, aerzte}},
      {"1030", {friseur, zimmer}},
      {"100%", {zimmer}},
      {"%s%n", kNothing},
      {"9512", {aerzte}},
      {"12.95", kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    start_over();
    terminal.push_keys({keys::kEnter, keys::from_char('l'), keys::from_char('s')});
    terminal.push_text(c.term);
    terminal.push_key(keys::kEnter);
    run();
    EXPECT_TRUE(ScreenIs(terminal.shown(), search_picture(c.term, c.rows)));
  }
}

std::string termin(int i) { return platform::format(" Mi 15.03.95, %02d:%02d h: Termin %d", i / 60, i % 60, i); }

class SearchBreak : public Search {
 protected:
  SearchBreak() {
    std::string file;
    for (int i = 1; i <= 19; ++i)
      file += calendar::make_appointment_line(95, 3, 15, i / 60, i % 60, "Termin " + std::to_string(i)) + "\r\n";
    testsupport::write_file(session.files.appointments, file);
  }
};

// 18 hits fill the window from the cursor's row 4 on: it has scrolled the form up by two rows.
TEST_F(SearchBreak, WaitsAfter18HitsWithTheCursorShown) {
  search_for("termin");
  std::vector<std::string> inside(3);
  for (int i = 1; i <= 18; ++i) inside.push_back(termin(i));
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, search_window(inside, 0, "termin", "Weiter mit Return")));
  EXPECT_TRUE(screen.cursor().visible);
}

TEST_F(SearchBreak, AKeyAtTheBreakGoesOnBelow) {
  search_for("termin");
  keys({keys::kEnter});
  std::vector<std::string> inside(2);
  for (int i = 1; i <= 19; ++i) inside.push_back(termin(i));
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, search_window(inside, -1, "", dashes(17))));
  EXPECT_FALSE(screen.cursor().visible);
}

TEST_F(SearchBreak, EscAtTheBreakClosesTheWindowAtOnce) {
  search_for("termin");
  keys({keys::kEsc});
  const platform::Screen& screen = screen_when_waiting();
  expect_reading_menu(screen);
  EXPECT_FALSE(screen.cursor().visible);
}

std::vector<std::string> joined(std::vector<std::string> rows, const std::vector<std::string>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Hits that wrap take two rows, and the list stops before a hit would push the first one since
// the last stop out of the window: 1-11 fill its 21 rows (the form has scrolled away), 12-29
// are eighteen hits below the last row of 11, and 30-40 end the list below the rows of 29.
TEST_F(Search, LongHitsStopBeforeTheFirstOfThePageScrollsAway) {
  using calendar_test::last_rows;
  using calendar_test::mixed_rows;
  testsupport::write_file(session.files.appointments, calendar_test::mixed_file());
  struct Case {
    int enters;  // at the stops before
    std::vector<std::string> inside;
    std::string hint;
  };
  const Case cases[] = {
      {0, mixed_rows(1, 11), "Weiter mit Return"},
      {1, joined(last_rows(mixed_rows(11, 11), 1), mixed_rows(12, 29)), "Weiter mit Return"},
      {2, joined(last_rows(mixed_rows(29, 29), 2), mixed_rows(30, 40)), dashes(17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enters);
    start_over();
    search_for("termin");
    for (int i = 0; i < c.enters; ++i) keys({keys::kEnter});
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_TRUE(ScreenIs(screen, search_window(c.inside, -1, "", c.hint)));
    EXPECT_EQ(screen.cursor().visible, c.enters < 2);
  }
}

TEST_F(Search, TheFieldKeepsTheLastTermWithoutItsTrailingBlanks) {
  search_for("zahnarzt   ");
  keys({keys::kEnter, keys::from_char('l'), keys::from_char('s')});
  Picture p = search_window({}, 2, "zahnarzt");
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, p));
  EXPECT_EQ(screen.cursor().row, 4);
  EXPECT_EQ(screen.cursor().col, 18);
}

// The remembered term goes at the first typed character (not overwritten from the left); End
// first keeps it, and what is typed then goes behind it.
TEST_F(Search, TheRememberedTermIsReplacedByTypingOrKeptByEnd) {
  struct Case {
    const char* first;
    std::vector<keys::Key> before;
    const char* typed;
    const char* term;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"zahnarzt", {}, "ärzte", "ärzte", kNothing},
      {"Ärzte", {keys::kEnd}, "-t", "Ärzte-t", {" So 24.12.95, 18:00 h: Ärzte-Treffen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    start_over();
    search_for(c.first);
    keys({keys::kEnter, keys::from_char('l'), keys::from_char('s')});
    for (const auto key : c.before) keys({key});
    type(c.typed);
    keys({keys::kEnter});
    EXPECT_TRUE(ScreenIs(screen_when_waiting(), search_picture(c.term, c.rows)));
  }
}

TEST_F(Search, EscInTheFormSearchesNothing) {
  keys({keys::kEnter, keys::from_char('l'), keys::from_char('s'), keys::kEsc});
  expect_reading_menu(screen_when_waiting());
}

TEST_F(Search, ALastLineWithoutLineEndIsFound) {
  testsupport::write_file(session.files.appointments, "\r\n9503150930Zahnarzt");
  search_for("zahnarzt");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), search_picture("zahnarzt", {" Mi 15.03.95, 09:30 h: Zahnarzt"})));
}

TEST_F(Search, AMissingFileShowsError217) {
  std::filesystem::remove(session.files.appointments);
  search_for("x");
  const std::string message =
      "  Fehler 217: Datei " + session.files.appointments.string() + " kann nicht gelesen werden! ";
  std::vector<std::string> inside(5);
  // Broken at blanks, whatever the length of the scratch directory's path.
  for (const std::string& row : kit::text_rows(message, 78)) inside.push_back(row);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), search_window(inside, 2, "x")));
  EXPECT_EQ(terminal.bells(), 1);
}

}  // namespace
