// The reading flow the terminal run repeats under tmux (tests/e2e/reading_test.sh): "Alle
// Termine" on 40 appointments paged with Bild↓, Bild↑ and Ende, Esc, then a typed search. The
// screens are kept in tests/data/reading/, text rows and attribute rows as the terminal run
// reads them back, so that both runs are held to the same screens.

#include <gtest/gtest.h>

#include "calendar/data/records.hpp"
#include "platform/text/text_format.hpp"
#include "tests/calendar/full_screen_fixture.hpp"
#include "tests/support/golden_file.hpp"

namespace {

namespace keys = platform::keys;

const std::filesystem::path kScreens = std::filesystem::path(KMX_SOURCE_DIR) / "tests/data/reading";

// 25 rows of text, then 25 rows of attributes: two hex digits a cell, the foreground of a
// blank cell as '.' (terminals may erase in a colour of their own).
std::string dump(const platform::Screen& screen) {
  std::string out = screen.text();
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int col = 0; col < platform::kScreenCols; ++col) {
      const auto& cell = screen.at(row, col);
      const std::string hex = platform::format("%02X", cell.attr);
      out += hex[0];
      out += platform::cp437_glyph(cell.ch) == U' ' ? '.' : hex[1];
    }
    out += '\n';
  }
  return out;
}

class ReadingFlow : public screentest::FullScreenTest {
 protected:
  ReadingFlow() {
    std::string file = "\r\n";
    for (int i = 1; i <= 40; ++i)
      file += calendar::make_appointment_line(95, 3, 15, 0, i, "Termin " + std::to_string(i)) + "\r\n";
    testsupport::write_file(session.files.appointments, file);
  }

  // Runs the program afresh on the keys and compares the screen it waits on.
  void expect_screen(const std::string& name, const std::vector<keys::Key>& script) {
    start_over();
    for (const keys::Key key : script) terminal.push_key(key);
    run();
    testsupport::expect_golden(kScreens / (name + ".screen"), dump(terminal.shown()));
  }
};

const keys::Key kOpen[] = {keys::kEnter, keys::from_char('l')};

std::vector<keys::Key> script(std::initializer_list<keys::Key> more, std::string_view typed = "") {
  std::vector<keys::Key> keys(std::begin(kOpen), std::end(kOpen));
  keys.insert(keys.end(), more);
  for (const char c : typed) keys.push_back(keys::from_char(c));
  return keys;
}

TEST_F(ReadingFlow, AllAppointments) {
  const keys::Key a = keys::from_char('a');
  expect_screen("page1", script({a}));
  expect_screen("page2", script({a, keys::kPgDn}));
  expect_screen("page1", script({a, keys::kPgDn, keys::kPgUp}));
  expect_screen("page3", script({a, keys::kPgDn, keys::kPgUp, keys::kEnd}));
  expect_screen("menu", script({a, keys::kPgDn, keys::kPgUp, keys::kEnd, keys::kEsc}));
}

TEST_F(ReadingFlow, TypedSearch) {
  std::vector<keys::Key> keys = script({keys::from_char('s')}, "termin 3");
  keys.push_back(keys::kEnter);
  expect_screen("search", keys);
}

}  // namespace
