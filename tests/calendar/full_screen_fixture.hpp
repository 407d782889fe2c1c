#pragma once
// The full-screen calendar run headless: a stopped clock, scripted keys, the data files in a
// scratch directory that is also the current directory (the temporary file goes there), and
// pictures of the whole screen that a test writes its expectations over.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/full_screen.hpp"
#include "kit/desk.hpp"
#include "platform/pc/keys.hpp"
#include "platform/processes/process_runner.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "platform/text/cp437.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/screen_expect.hpp"

namespace screentest {

namespace keys = platform::keys;

// Attribute letters of the default colour set.
inline const std::map<char, std::uint8_t> kLegend = {
    {'7', 0x07},  // background
    {'M', 0x30},  // menu, message box
    {'S', 0x0E},  // selection bar
    {'H', 0x3E},  // hot letter; the J of the entry's confirmation
    {'T', 0x70},  // text colour
    {'W', 0x7F},  // week numbers
    {'R', 0x4E},  // today; error box
    {'D', 0x08},  // shadow
    {'B', 0x17},  // welcome box
    {'F', 0x1F},  // form fields
    {'G', 0x74},  // birthday colour
    {'J', 0x6E},  // the J of the quit question
    {'V', 0x4B},  // version box border
    {'v', 0x4F},  // version box text
    {'t', 0x71},  // "Heutiges Datum"
};

// The whole screen as characters (code page 437) and attribute letters.
class Picture {
 public:
  Picture() : chars_(25, std::string(80, '\xB0')), attrs_(25, std::string(80, '7')) {}

  // Writes UTF-8 text from a cell on; with a letter, gives the cells that attribute too.
  Picture& text(int row, int col, std::string_view utf8, char attr = 0) {
    const std::string cp437 = platform::utf8_to_cp437(utf8);
    chars_[row].replace(static_cast<std::size_t>(col), cp437.size(), cp437);
    if (attr) attrs_[row].replace(static_cast<std::size_t>(col), cp437.size(), cp437.size(), attr);
    return *this;
  }
  // Writes attribute letters from a cell on.
  Picture& attrs(int row, int col, std::string_view letters) {
    attrs_[row].replace(static_cast<std::size_t>(col), letters.size(), letters);
    return *this;
  }
  Picture& attr_run(int row, int col, int count, char letter) {
    attrs_[row].replace(static_cast<std::size_t>(col), static_cast<std::size_t>(count), static_cast<std::size_t>(count),
                        letter);
    return *this;
  }
  // Rows of text written below each other from a cell on, each in one attribute.
  Picture& block(int row, int col, const std::vector<std::string>& utf8_rows, char attr) {
    for (std::size_t i = 0; i < utf8_rows.size(); ++i) text(row + static_cast<int>(i), col, utf8_rows[i], attr);
    return *this;
  }
  // A shadow right of and below a frame: characters stay, the attribute becomes 'D'.
  Picture& shadow(int top, int left, int bottom, int right) {
    for (int r = top + 1; r <= bottom + 1 && r < 25; ++r)
      for (int c = right + 1; c <= right + 2 && c < 80; ++c) attrs_[r][c] = 'D';
    if (bottom + 1 < 25)
      for (int c = left + 2; c <= right + 2 && c < 80; ++c) attrs_[bottom + 1][c] = 'D';
    return *this;
  }

  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto& row : chars_) out.push_back(platform::cp437_glyphs_to_utf8(row));
    return out;
  }
  const std::vector<std::string>& attr_rows() const { return attrs_; }

 private:
  std::vector<std::string> chars_;
  std::vector<std::string> attrs_;
};

inline ::testing::AssertionResult ScreenIs(const platform::Screen& screen, const Picture& picture) {
  auto rows = testsupport::ScreenRowsAre(screen, 0, picture.rows());
  if (!rows) return rows;
  return testsupport::ScreenAttrsAre(screen, 0, picture.attr_rows(), kLegend);
}

// How a run ended: through ProgramExit with its code, or waiting after the script ran out.
struct Outcome {
  bool ended = false;
  int code = -1;
};

class FullScreenTest : public ::testing::Test {
 protected:
  platform::ManualClock clock{{1995, 3, 15, 10, 30, 0, 0}};
  platform::HeadlessTerminal terminal{nullptr};
  platform::RecordingSpeaker speaker;
  // What the DOS command and shell would start, with an environment of the test's own.
  platform::RecordingRunner runner{platform::Environment({"PATH=/usr/bin:/bin", "SHELL=/bin/bash", "HOME=/home/kmx"})};
  // Short wherever the machine keeps its temporary files, so that windows show its paths whole.
  testsupport::ScratchDir dir{testsupport::short_temp_directory()};
  calendar::Session session;

  FullScreenTest() {
    terminal.set_idle_limit(3);
    session.files = calendar::program_files(dir / "KALMERIX.EXE");
    testsupport::write_file(session.files.appointments, "\r\n");
    testsupport::write_file(session.files.birthdays, "\r\n");
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  ~FullScreenTest() override { std::filesystem::current_path(old_cwd_); }
  FullScreenTest(const FullScreenTest&) = delete;
  FullScreenTest& operator=(const FullScreenTest&) = delete;

  // A new terminal (nothing shown, no script yet) over the same files, clock and session: each
  // case of a table starts the program again from the beginning. With a clock, waiting for
  // input lets it run on.
  void start_over(platform::ManualClock* running_clock = nullptr) {
    terminal = platform::HeadlessTerminal{running_clock};
    terminal.set_idle_limit(3);
  }

  void keys(std::initializer_list<keys::Key> list) { terminal.push_keys(list); }
  void type(std::string_view utf8) { terminal.push_text(utf8); }

  Outcome run() {
    kit::Desk desk(terminal, clock, speaker);
    try {
      calendar::run_full_screen(session, desk, runner);
    } catch (const calendar::ProgramExit& end) {
      return {true, end.code};
    } catch (const platform::ScriptExhausted&) {
      return {false, -1};
    }
  }
  // Runs until the script is used up and the program waits for more.
  const platform::Screen& screen_when_waiting() {
    const Outcome outcome = run();
    EXPECT_FALSE(outcome.ended) << "the program ended with " << outcome.code;
    return terminal.shown();
  }

  std::string appointments() const { return testsupport::read_file(session.files.appointments); }
  std::string birthdays() const { return testsupport::read_file(session.files.birthdays); }

 private:
  std::filesystem::path old_cwd_;
};

// The main screen of 15 March 1995, 10:30:00, with the menu bar waiting on " Datei ".
inline Picture main_screen_15_march_1995() {
  Picture p;
  p.text(0, 0, "  Datei  Eintragen  Lesen  Löschen  Utility  Quit  │  KALMERIX 3.60  │ 10:30:00 ", 'M');
  p.attr_run(0, 1, 7, 'S').attrs(0, 9, "H").attrs(0, 20, "H").attrs(0, 30, "H").attrs(0, 36, "H").attrs(0, 45, "H");
  p.text(24, 0, "  Terminkalender für Linux │ Drucker: LPT1           │ Alt-X = Programm beenden ", 'M');
  p.block(
      11, 47,
      {
          // clang-format off
              "┌────┤ Aktueller Kalender ├─────┐",
              "│                               │",
              "│                               │",
              "│             15.3.95           │",
              "│                               │",
              "│    Mo Di Mi Do Fr Sa So KW    │",
              "│           1  2  3  4  5  9    │",
              "│     6  7  8  9 10 11 12 10    │",
              "│    13 14 15 16 17 18 19 11    │",
              "│    20 21 22 23 24 25 26 12    │",
              "│    27 28 29 30 31       13    │",
              "│                               │",
              "└───────────────────────────────┘",
          // clang-format on
      },
      'T');
  p.attrs(16, 73, "WW");
  for (int row = 17; row <= 21; ++row) p.attrs(row, 73, "WW");
  p.attrs(19, 58, "RR");
  return p;
}

}  // namespace screentest
