// The printer settings for the run, in the headless full-screen calendar: what each answer
// leaves in the settings and on the status line, and the dialog's window.

#include "calendar/printing/printer_setup.hpp"

#include <gtest/gtest.h>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

namespace keys = platform::keys;
using Rows = std::vector<std::string>;

// Plays key scripts into the printer dialog and compares the session's settings, the dialog's text
// and the bottom screen row with what the answers should leave. Settings a test wants shown are
// put into the session before the dialog opens, and a further run within one test needs
// start_over() first. The helpers turn CP437 screen cells into UTF-8, so that they compare with
// the literals here.
class PrinterSetup : public screentest::FullScreenTest {
 protected:
  // From the welcome box into " Datei " and " Druckerkonfiguration ".
  void choose_setup() { keys({keys::kEnter, keys::kEnter, keys::from_char('k')}); }

  // Takes all 80 cells of the last row, blanks included, so the padding is compared too.
  static std::string status_line(const platform::Screen& screen) {
    std::string cp437;
    for (int c = 0; c < 80; ++c) cp437 += static_cast<char>(screen.at(24, c).ch);
    return platform::cp437_glyphs_to_utf8(cp437);
  }
  // The dialog's inside rows (screen rows 10..16, columns 3..75), trailing blanks cut.
  static Rows inside(const platform::Screen& screen) {
    Rows rows;
    for (int r = 10; r <= 16; ++r) {
      std::string cp437;
      for (int c = 3; c <= 75; ++c) cp437 += static_cast<char>(screen.at(r, c).ch);
      // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
      // "".
      cp437.erase(cp437.find_last_not_of(' ') + 1);
      rows.push_back(platform::cp437_glyphs_to_utf8(cp437));
    }
    return rows;
  }
};

// Pads the part before the second bar to 53 glyphs; the rest takes 27, which fills the 80 columns.
// LPT1 gives 38 + 4 = 42 glyphs and so 11 blanks. The field may have at most 15 glyphs, because
// the unsigned 53 - glyphs would wrap.
std::string status_with(std::string_view field) {
  std::string line = "  Terminkalender für Linux │ Drucker: " + std::string(field);
  std::size_t glyphs = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so ü and │ count as one glyph each.
  for (const char c : line) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return line + std::string(53 - glyphs, ' ') + "│ Alt-X = Programm beenden ";
}

TEST_F(PrinterSetup, EachAnswerLeavesItsSettingsAndTheStatusLineShowsThePrinter) {
  struct Case {
    const char* what;
    std::vector<keys::Key> script;  // after the dialog opened
    std::string printer;
    int page_length;
    std::string field;  // the printer on the status line
  };
  const auto typed = [](std::string_view text, std::vector<keys::Key> then) {
    std::vector<keys::Key> script;
    for (const char c : text) script.push_back(keys::from_char(static_cast<std::uint8_t>(c)));
    script.insert(script.end(), then.begin(), then.end());
    return script;
  };
  const keys::Key enter = keys::kEnter;
  const keys::Key esc = keys::kEsc;
  const Case cases[] = {
      {"lpt2, then Esc", typed("lpt2", {enter, esc}), "LPT2", 58, "LPT2"},
      {"Esc at once", {esc}, "LPT1", 58, "LPT1"},
      {"empty name, 66", typed("", {enter, keys::from_char('6'), keys::from_char('6'), enter}), "LPT1", 66, "LPT1"},
      {"9 is too short", typed("", {enter, keys::from_char('9'), enter}), "LPT1", 58, "LPT1"},
      {"05 is too short", typed("", {enter, keys::from_char('0'), keys::from_char('5'), enter}), "LPT1", 58, "LPT1"},
      {"10 is enough", typed("", {enter, keys::from_char('1'), keys::from_char('0'), enter}), "LPT1", 10, "LPT1"},
      {"no digits", typed("", {enter, enter}), "LPT1", 58, "LPT1"},
      {"prn: as a device", typed("prn:", {enter, enter}), "PRN:", 58, "PRN:"},
      {"a path stays as typed", typed("c:\\druck\\ausgabe.txt", {enter, enter}), "c:\\druck\\ausgabe.txt", 58,
       "...ausgabe.txt"},
      {"umlauts are characters",
       typed("dr\x81"
             "ck.txt",
             {enter, enter}),
       "drück.txt", 58, "drück.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_over();
    session.settings = calendar::Settings{};
    choose_setup();
    for (const keys::Key key : c.script) terminal.push_key(key);
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_EQ(session.settings.printer, c.printer);
    EXPECT_EQ(session.settings.page_length, c.page_length);
    EXPECT_EQ(status_line(screen), status_with(c.field));
  }
  EXPECT_FALSE(std::filesystem::exists(session.files.config));
}

TEST_F(PrinterSetup, AsksForTheNameThenForThePageLengthInTheSameWindow) {
  session.settings.printer = "LISTE.TXT";
  choose_setup();
  const platform::Screen& first = screen_when_waiting();
  EXPECT_EQ(inside(first),
            (Rows{"", "   Momentan eingestellter Drucker:  LISTE.TXT", "   Eingestellte Seitenlänge:        58", "",
                  "   Bitte gewünschten Drucker festlegen:",
                  "   Mit [ESC] kann die momentane Einstellung beibehalten werden.", ""}));
  EXPECT_TRUE(first.cursor().visible);
  // Row 14 is the prompt's row, the fifth inside row; the cursor stands three blanks behind the
  // colon.
  EXPECT_EQ(first.cursor().row, 14);
  EXPECT_EQ(first.cursor().col, 3 + 42);
  EXPECT_EQ(first.at(9, 2).ch, 0xDA);
  EXPECT_EQ(first.at(18, 5).attr, 0x08);  // the shadow

  start_over();
  choose_setup();
  type("druck.txt");
  keys({keys::kEnter});
  // The name is already in force while the length is being asked: both the dialog and the status
  // line show it.
  const platform::Screen& second = screen_when_waiting();
  EXPECT_EQ(inside(second),
            (Rows{"", "   Momentan eingestellter Drucker:  druck.txt", "   Eingestellte Seitenlänge:        58", "",
                  "   Bitte gewünschte Seitenlänge eingeben:",
                  "   Mit [ESC] kann die momentane Einstellung beibehalten werden.", ""}));
  EXPECT_EQ(second.cursor().col, 3 + 44);
  EXPECT_EQ(status_line(second), status_with("druck.txt"));
}

// A name longer than its row (from /P or the configuration file) shows as "..." and its end,
// leaving the row below as it was.
TEST_F(PrinterSetup, ANameLongerThanItsRowShowsItsEnd) {
  session.settings.printer = "/tmp/" + std::string(30, 'x') +
                             "/dr\xC3\xBC"
                             "ck/" +
                             std::string(19, 'y') + "/liste.txt";
  choose_setup();
  const Rows rows = inside(screen_when_waiting());
  EXPECT_EQ(rows[1],
            "   Momentan eingestellter Drucker:  ...\xC3\xBC"
            "ck/" +
                std::string(19, 'y') + "/liste.txt");
  EXPECT_EQ(rows[2], "   Eingestellte Seitenlänge:        58");
}

}  // namespace
