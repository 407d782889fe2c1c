// The DOS command and the DOS shell, headless: the command window, what would run with which
// environment, how the terminal is handed over, and the screen that comes back.

#include "calendar/screens/dos_shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

namespace keys = platform::keys;
using Log = std::vector<std::string>;

// The long prompt as the shell gets it; the newline sets it off from the output before it.
const std::string kPs1 = "\n[KALMERIX aktiv] $PWD>";

// Rows and attributes of a rectangle of the screen: text as UTF-8, attributes as letters
// ('c' command colour, 'T' text colour, 'D' shadow, '?' anything else).
std::string cells_text(const platform::Screen& screen, int row, int from, int to) {
  std::string cp437;
  // The column range includes both ends, as in cells_attrs. Characters are gathered as single
  // bytes and converted together, since one cell may take several bytes in UTF-8.
  for (int col = from; col <= to; ++col) cp437 += static_cast<char>(screen.at(row, col).ch);
  return platform::cp437_glyphs_to_utf8(cp437);
}
std::string cells_attrs(const platform::Screen& screen, int row, int from, int to) {
  std::string letters;
  for (int col = from; col <= to; ++col) {
    const std::uint8_t attr = screen.at(row, col).attr;
    // One letter for each cell, so positions in the result are columns, which isn't so for the
    // UTF-8 text.
    letters += attr == 0x71 ? 'c' : attr == 0x70 ? 'T' : attr == 0x08 ? 'D' : '?';
  }
  return letters;
}

// The "=" belongs to the comparison, so PS1 doesn't match a longer name such as PS10. An empty
// value is returned as an empty string, a missing variable as nullopt.
std::optional<std::string> entry(const std::vector<std::string>& environment, std::string_view name) {
  for (const auto& e : environment)
    if (e.starts_with(std::string(name) + "=")) return e.substr(name.size() + 1);
  return std::nullopt;
}

class DosShellTest : public screentest::FullScreenTest {
 protected:
  // In a fresh program the Enter closes the welcome box; the two letters then choose the menu and
  // its item.
  void open_command() { keys({keys::kEnter, keys::from_char('u'), keys::from_char('d')}); }
  void command(std::string_view utf8) {
    open_command();
    type(utf8);
    keys({keys::kEnter});
  }
  void shell_hot_key() { keys({keys::kEnter, keys::alt('s')}); }
  const platform::RecordingRunner::Run& only_run() {
    EXPECT_EQ(runner.runs.size(), 1U);
    // at() throws when nothing has run, where [] would read past the end. The reference holds
    // until runs is changed.
    return runner.runs.at(0);
  }
};

// A directory whose absolute path has exactly length characters, removed again at the end.
class DirectoryOfLength {
 public:
  explicit DirectoryOfLength(std::size_t length) {
    const std::string base = std::filesystem::canonical(testsupport::short_temp_directory()).string() + "/kmx";
    if (base.size() + 1 >= length) return;
    path_ = base + std::string(length - base.size(), 'd');
    std::filesystem::create_directory(path_);
  }
  ~DirectoryOfLength() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
  }
  DirectoryOfLength(const DirectoryOfLength&) = delete;
  DirectoryOfLength& operator=(const DirectoryOfLength&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST_F(DosShellTest, TheCommandWindowShowsTheDirectoryUpTo35CharactersElseTheDrive) {
  // The two lengths on either side of the limit: 35 still fits, 36 falls back to the drive.
  for (const std::size_t length : {35U, 36U}) {
    SCOPED_TRACE(length);
    const DirectoryOfLength directory(length);
    if (directory.path().empty()) GTEST_SKIP() << "the temporary directory's name is too long";
    // Changed before the window is opened, since the window shows the directory current at that
    // time.
    std::filesystem::current_path(directory.path());
    start_over();
    open_command();
    const platform::Screen& screen = screen_when_waiting();
    // The label has 24 characters; with a path of 35 that makes 59, and ten blanks fill the 69
    // columns inside the frame.
    const std::string line = length < 36 ? " Aktuelles Verzeichnis: " + directory.path() : " Aktuelles Laufwerk: /";
    const std::vector<std::string> window = {
        "┌───────────────────────────┤ DOS-Befehl ├────────────────────────────┐",
        "│                                                                     │",
        "│" + line + std::string(69 - line.size(), ' ') + "│",
        // clang-format off
        "│ >                                                                   │",
        "│                                                                     │",
        "└─Bitte Kommando eingeben─────────────────────────────────────────────┘",
        // clang-format on
    };
    for (int row = 8; row <= 13; ++row) {
      EXPECT_EQ(cells_text(screen, row, 5, 75), window[static_cast<std::size_t>(row - 8)]) << "row " << row;
      // On the input row, frame, blank, ">" and blank take columns 5 to 8, the field has 47 cells
      // from column 9 to 55, and 20 cells follow.
      const std::string attrs = row == 11 ? "cccc" + std::string(47, 'T') + std::string(20, 'c') : std::string(71, 'c');
      EXPECT_EQ(cells_attrs(screen, row, 5, 75), attrs) << "row " << row;
    }
    // The shadow has the window's 71 columns, moved two to the right and one row down.
    EXPECT_EQ(cells_attrs(screen, 14, 7, 77), std::string(71, 'D'));
    EXPECT_EQ(cells_attrs(screen, 9, 76, 77), "DD");
    EXPECT_EQ(screen.cursor().row, 11);
    // The first cell of the field.
    EXPECT_EQ(screen.cursor().col, 9);
    EXPECT_TRUE(screen.cursor().visible);
    // Back out before the directory object removes the directory at the end of the round.
    std::filesystem::current_path(dir.path());
  }
}

TEST_F(DosShellTest, ARemovedWorkingDirectoryShowsTheDrive) {
  std::filesystem::create_directory(dir / "gone");
  std::filesystem::current_path(dir / "gone");
  // The system lets a process's working directory be removed; asking for its path then fails, and
  // the window must cope.
  std::filesystem::remove(dir / "gone");
  open_command();
  const platform::Screen& screen = screen_when_waiting();
  // Once the screen is drawn, later code needs an existing working directory again.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(cells_text(screen, 10, 5, 30), "│ Aktuelles Laufwerk: /   ");
}

TEST_F(DosShellTest, EscRunsNothingAndLeavesTheScreenAsBefore) {
  keys({keys::kEnter, keys::from_char('u')});
  // Kept as a copy, because the program is restarted and the screen drawn again. It shows the open
  // menu, where Esc should lead back to.
  const platform::Screen before = screen_when_waiting();
  start_over();
  open_command();
  type("echo x");
  keys({keys::kEsc});
  EXPECT_EQ(screen_when_waiting(), before);
  EXPECT_TRUE(runner.runs.empty());
  // An empty log proves that the terminal was not handed over even for a moment.
  EXPECT_TRUE(terminal.handover_log().empty());
}

TEST_F(DosShellTest, ACommandRunsWithItsTrailingBlanksThenWaitsForAKeyAndTheScreenComesBack) {
  keys({keys::kEnter, keys::from_char('u')});
  const platform::Screen before = screen_when_waiting();
  start_over();
  command("echo Grüße");
  // Queued ahead; without it the program would still be waiting at the pause.
  keys({keys::from_char('x')});  // the key at "Press a key to return...."
  bool suspended_while_running = false;
  // Set after the keys but in time, since queued keys are worked through in screen_when_waiting().
  // The log has no entry for the program itself, so this hook shows that it ran while the terminal
  // was suspended.
  runner.while_running = [&] { suspended_while_running = terminal.suspended(); };
  const platform::Screen& after = screen_when_waiting();
  // The whole field is passed on: 10 characters typed and 37 blanks make its 47 cells. The umlauts
  // reach the shell as UTF-8.
  EXPECT_EQ(only_run().argv, (std::vector<std::string>{"/bin/bash", "-c", "echo Grüße" + std::string(37, ' ')}));
  EXPECT_TRUE(suspended_while_running);
  EXPECT_EQ(terminal.handover_log(), (Log{"suspend", "text:Press a key to return....\n", "key", "resume"}));
  EXPECT_EQ(after, before);
  EXPECT_FALSE(after.cursor().visible);
  EXPECT_TRUE(speaker.divisors.empty());
}

TEST_F(DosShellTest, AKeyTypedWithTheCommandDoesNotAnswerPressAKey) {
  keys({keys::kEnter, keys::from_char('u')});
  const platform::Screen before = screen_when_waiting();
  start_over();
  open_command();
  terminal.push_text_at_once("ls\rx");
  keys({keys::kEnter});  // typed once "Press a key to return...." shows
  EXPECT_EQ(screen_when_waiting(), before);
  EXPECT_EQ(terminal.handover_log(), (Log{"suspend", "text:Press a key to return....\n", "key", "resume"}));
  EXPECT_EQ(terminal.dropped_inputs(), 1);
}

TEST_F(DosShellTest, TheEmptyCommandStartsTheShellWithoutAWaitAfterIt) {
  command("");
  screen_when_waiting();
  const auto& run = only_run();
  // The third argument is the path of a start-up file, which isn't fixed, so just the count is
  // checked.
  ASSERT_EQ(run.argv.size(), 3U);
  EXPECT_EQ(run.argv[0], "/bin/bash");
  EXPECT_EQ(run.argv[1], "--rcfile");
  // No "key" entry: leaving the shell returns straight to the calendar.
  EXPECT_EQ(terminal.handover_log(), (Log{"suspend", "text:Type EXIT to return....\n", "resume"}));
}

TEST_F(DosShellTest, WithoutAShellNamedTheSystemShellRuns) {
  runner.environment().unset("SHELL");
  command("ls");
  keys({keys::kEnter});
  keys({keys::alt('s')});
  screen_when_waiting();
  ASSERT_EQ(runner.runs.size(), 2U);
  EXPECT_EQ(runner.runs[0].argv, (std::vector<std::string>{"/bin/sh", "-c", "ls" + std::string(45, ' ')}));
  // The shell itself: sh finds the calendar's start-up file through ENV, as the file handed to it.
  EXPECT_EQ(runner.runs[1].argv, (std::vector<std::string>{"/bin/sh"}));
  EXPECT_EQ(entry(runner.runs[1].environment, "ENV"), "/dev/fd/" + std::to_string(runner.runs[1].handed_fd));
  EXPECT_EQ(terminal.handover_log(), (Log{"suspend", "text:Press a key to return....\n", "key", "resume", "suspend",
                                          "text:Type EXIT to return....\n", "resume"}));
}

TEST_F(DosShellTest, F10CompletesTheCommandLineAsEnterDoes) {
  open_command();
  type("echo f10");
  keys({keys::kF10, keys::kEnter});
  screen_when_waiting();
  EXPECT_EQ(only_run().argv.back(), "echo f10" + std::string(39, ' '));
  EXPECT_EQ(terminal.handover_log(), (Log{"suspend", "text:Press a key to return....\n", "key", "resume"}));
}

// The start-up file lives in memory, handed to the shell alone: nothing of it has a name in a
// directory that an ending signal could leave behind.
TEST_F(DosShellTest, TheShellReadsItsStartUpFileFromTheDescriptorHandedToIt) {
  std::string start_up;
  runner.while_running = [&] {
    const auto& run = runner.runs.back();
    ASSERT_EQ(run.argv.size(), 3U);
    EXPECT_EQ(run.argv[2], "/dev/fd/" + std::to_string(run.handed_fd));
    start_up = testsupport::read_file(run.argv[2]);
  };
  shell_hot_key();
  screen_when_waiting();
  EXPECT_EQ(start_up, calendar::shell_start_up_file(kPs1, std::nullopt));
}

// A command says in a line of its own that it did not run; the shell, and the empty command
// that starts it, sound the low tone.
TEST_F(DosShellTest, WhenTheShellCannotStartTheCommandSaysSoAndTheShellSoundsTheTone) {
  ASSERT_TRUE(runner.environment().set("SHELL", "/nonexistent"));
  runner.outcome = {false, 0, ENOENT};
  command("nothing");
  keys({keys::kEnter});
  screen_when_waiting();
  EXPECT_TRUE(speaker.divisors.empty());
  EXPECT_EQ(terminal.handover_log(),
            (Log{"suspend", "text:Der Befehl konnte nicht gestartet werden (Shell: /nonexistent).\n",
                 "text:Press a key to return....\n", "key", "resume"}));

  for (const bool hot_key : {true, false}) {
    SCOPED_TRACE(hot_key ? "Alt-S" : "empty command");
    speaker.divisors.clear();
    start_over();
    if (hot_key) {
      shell_hot_key();
    } else {
      command("");
    }
    screen_when_waiting();
    EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{3200}));
  }
}

TEST_F(DosShellTest, TheShellPutsThePromptIntoTheEnvironmentOfEveryLaterProgram) {
  command("vorher");
  keys({keys::kEnter});
  keys({keys::alt('s')});
  command("nachher");
  keys({keys::kEnter});
  screen_when_waiting();
  ASSERT_EQ(runner.runs.size(), 3U);
  // The first command runs before any shell has been started, so the prompt isn't set yet.
  EXPECT_EQ(entry(runner.runs[0].environment, "PS1"), std::nullopt);
  // The shell itself and the command after it both have the prompt, so it stays in the environment
  // once set.
  for (std::size_t i : {1U, 2U}) {
    EXPECT_EQ(entry(runner.runs[i].environment, "PS1"), kPs1);
    EXPECT_EQ(entry(runner.runs[i].environment, "PROMPT"), std::nullopt);
  }
  EXPECT_EQ(entry(runner.runs[2].environment, "ENV"), std::nullopt);  // the shell's own only
  EXPECT_EQ(entry(runner.environment().entries(), "PS1"), kPs1);
}

TEST_F(DosShellTest, WithoutRoomForThePromptTheShorterOneThenNoneWithTheTone) {
  // The three entries have 18, 15 and 14 characters, which with a terminator each makes 50.
  const std::size_t base = 3 + std::string("PATH=/usr/bin:/bin").size() + std::string("SHELL=/bin/bash").size() +
                           std::string("HOME=/home/kmx").size();  // a terminator each
  const struct {
    std::size_t room;
    std::optional<std::string> ps1;
    std::vector<std::uint16_t> tones;
  } cases[] = {
      {base + std::string("PS1=! $PWD>").size() + 1, "! $PWD>", {}},
      {base + 2, std::nullopt, {3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    // The second argument caps the size of the environment. In the first case 12 more bytes are
    // free, exactly enough for the short prompt; the long one would need 28. In the second just 2
    // are free, so neither fits.
    runner.environment() = platform::Environment({"PATH=/usr/bin:/bin", "SHELL=/bin/bash", "HOME=/home/kmx"}, c.room);
    // Runs and tones add up over restarts, and only_run() expects a single run.
    runner.runs.clear();
    speaker.divisors.clear();
    start_over();
    shell_hot_key();
    screen_when_waiting();
    // The shell runs in both cases; without room it merely lacks the prompt.
    EXPECT_EQ(entry(only_run().environment, "PS1"), c.ps1);
    EXPECT_EQ(speaker.divisors, c.tones);
  }
}

TEST_F(DosShellTest, AltSWhileAListWaitsComesBackToTheListCellForCell) {
  testsupport::write_file(session.files.birthdays, "0315Heute                                             \r\n");
  keys({keys::kEnter, keys::from_char('l'), keys::from_char('g')});
  platform::Screen before;
  // The picture is taken while the shell runs, so it is what the user left. If the hook never ran,
  // before would stay a blank screen.
  runner.while_running = [&] { before = terminal.shown(); };
  keys({keys::alt('s')});
  const platform::Screen& after = screen_when_waiting();
  ASSERT_EQ(runner.runs.size(), 1U);
  std::string shown;
  for (int row = 0; row < 25; ++row) shown += cells_text(before, row, 0, 79);
  // Guards the comparison below, which two equal screens without the list would also pass.
  EXPECT_NE(shown.find("Heute"), std::string::npos) << "the list was not on the screen";
  EXPECT_EQ(after, before);
  EXPECT_EQ(terminal.handover_log(), (Log{"suspend", "resume"}));  // nothing drawn meanwhile
}

TEST(ShellPromptTest, ThePromptNotationBecomesPs1) {
  const struct {
    std::string_view prompt;
    std::string ps1;
  } cases[] = {
      {calendar::kShellPrompt, kPs1},
      {calendar::kShortShellPrompt, "! $PWD>"},
      {"$p$g $$ $x 100$", "$PWD> $ $x 100$"},
  };
  // $p becomes $PWD, $g becomes > and $$ a single $. An unknown code such as $x and a $ at the end
  // stay as they are.
  for (const auto& c : cases) EXPECT_EQ(calendar::prompt_as_ps1(c.prompt), c.ps1) << c.prompt;
}

testsupport::RunOptions env_with(const std::string& name, const std::string& value) {
  testsupport::RunOptions options;
  options.env[name] = value;
  return options;
}

// The start-up file read by a real sh: the user's own ENV file first, then the prompt; EXIT leaves.
TEST(ShellStartUpTest, ShReadsTheUsersFileThenSetsThePromptAndExitLeaves) {
  testsupport::ScratchDir dir;
  // The user's file sets a prompt of its own, so the result also shows that the calendar's prompt
  // is set after it.
  testsupport::write_file(dir / "user.sh", "PS1='user> '\nUSER_FILE_READ=yes\n");
  // The name is handed over unexpanded; the shell that reads the start-up file puts in KMX_HOME.
  const std::string start_up = calendar::shell_start_up_file(kPs1, "$KMX_HOME/user.sh");
  testsupport::write_file(dir / "start.sh", start_up);
  // After -c and the script, the next argument becomes $0, which the script reads in as the
  // start-up file.
  const auto result =
      testsupport::run_program("/bin/sh",
                               {"-c", ". \"$0\"; printf '%s|%s' \"$USER_FILE_READ\" \"$PS1\"; EXIT 4; echo not left",
                                (dir / "start.sh").string()},
                               env_with("KMX_HOME", dir.path().string()));
  // EXIT in capitals comes from the start-up file and passes its number on. If it returned, "not
  // left" would be added to the output.
  EXPECT_EQ(result.exit_code, 4);
  EXPECT_EQ(result.out, "yes|" + kPs1);
}

TEST(ShellStartUpTest, BashReadsBashrcThenSetsThePrompt) {
  testsupport::ScratchDir home;
  testsupport::write_file(home / ".bashrc", "PS1='user> '\nBASHRC_READ=yes\n");
  // Without an ENV file of the user's, the start-up file turns to .bashrc in HOME.
  testsupport::write_file(home / "start.sh", calendar::shell_start_up_file(kPs1, std::nullopt));
  // A bash started with -c doesn't read .bashrc by itself, so BASHRC_READ can be set just through
  // the start-up file.
  const auto result = testsupport::run_program(
      "/bin/bash", {"-c", ". \"$0\"; printf '%s|%s' \"$BASHRC_READ\" \"$PS1\"; EXIT 5", (home / "start.sh").string()},
      env_with("HOME", home.path().string()));
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.out, "yes|" + kPs1);
}

}  // namespace
