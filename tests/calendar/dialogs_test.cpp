#include "calendar/screens/dialogs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "calendar/data/store.hpp"
#include "kit/desk_state.hpp"
#include "kit/form.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

class Dialogs : public ::testing::Test {
 protected:
  // The F9 tests depend on this date: 5 February 1992 gives 2-5-92 in text and 050292 in a date
  // field.
  platform::ManualClock clock{{1992, 2, 5, 9, 30, 0, 0}};
  platform::HeadlessTerminal terminal{&clock};
  platform::RecordingSpeaker speaker;
  // The desk is built from the three members above, so it must be declared after them; it is then
  // also destroyed before them.
  kit::Desk desk{terminal, clock, speaker};
  testsupport::ScratchDir dir;
  // Taken while the members are initialised, before the constructor body changes the directory.
  fs::path cwd = fs::current_path();

  Dialogs() {
    terminal.set_idle_limit(50);
    fs::current_path(dir.path());
  }
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  // Leaves the scratch directory before dir, a member, is destroyed.
  ~Dialogs() override { fs::current_path(cwd); }

  // exists() follows links, so a dangling symlink counts as absent here; the test with planted
  // links looks at the link itself instead.
  bool temp_exists() const { return fs::exists(dir / calendar::kTempFileName); }

  // Runs the error exit and hands back how the program would end.
  std::optional<calendar::ProgramExit> exit_with(int code) {
    // error_exit ends the program by throwing. Catching the exception lets a test inspect the end,
    // and nullopt means that the call came back.
    try {
      calendar::error_exit(desk, code);
    } catch (const calendar::ProgramExit& end) {
      return end;
    }
    return std::nullopt;
  }
};

TEST_F(Dialogs, ErrorExitCodeOneWritesTheKitMessageAndLeavesTheTemporaryFile) {
  testsupport::write_file(dir / calendar::kTempFileName, "x");
  desk.set_error(kit::Error::memory);
  const auto end = exit_with(1);
  ASSERT_TRUE(end);
  calendar::StringTextOut out, err;
  // Code 1 is special: the process ends with 255, the message of the desk's last error goes to the
  // error stream, and the temporary file stays.
  EXPECT_EQ(calendar::finish(*end, out, err), 255);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(err.text, "\a\nTCXL window error : Memory allocation error!\a\n");
  EXPECT_TRUE(temp_exists());
}

TEST_F(Dialogs, ErrorExitWithAnotherCodeWritesFehlerAndRemovesTheTemporaryFile) {
  for (int code : {3, 4, 206}) {
    // Written anew in each round, since the exit before has removed it.
    testsupport::write_file(dir / calendar::kTempFileName, "alte Zeilen");
    const auto end = exit_with(code);
    ASSERT_TRUE(end);
    calendar::StringTextOut out, err;
    // Here the code itself is the exit status and the message goes to standard output, so 206
    // gives "Fehler 206" and status 206.
    EXPECT_EQ(calendar::finish(*end, out, err), code);
    EXPECT_EQ(out.text, "\nFehler " + std::to_string(code) + "\n");
    EXPECT_EQ(err.text, "");
    EXPECT_FALSE(temp_exists());
  }
}

TEST_F(Dialogs, ErrorExitZeroReturns) {
  EXPECT_FALSE(exit_with(0));
  // Zero means no error to error_exit, but end_program leaves by the exception even with zero.
  EXPECT_THROW(calendar::end_program(0), calendar::ProgramExit);
}

TEST_F(Dialogs, TemporaryFileCleanupWithAndWithoutAFile) {
  // With no file there, the cleanup must pass quietly.
  calendar::temp_file_cleanup();
  EXPECT_FALSE(temp_exists());
  testsupport::write_file(dir / calendar::kTempFileName, "Reste");
  calendar::temp_file_cleanup();
  EXPECT_FALSE(temp_exists());
}

TEST_F(Dialogs, TemporaryFileCleanupLeavesWhatIsNotAPlainFileOfTheUsersAlone) {
  const fs::path temp = dir / calendar::kTempFileName;
  const fs::path victim = dir / "victim";
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: cannot be set up here
  };
  const Case cases[] = {
      {"symlink to a file",
       [&] {
         // Deleting or emptying through the link would show in the victim's contents.
         fs::create_symlink(victim, temp);
         return true;
       }},
      {"dangling symlink",
       [&] {
         // Opening this link for writing could create its target, so the target is checked for
         // absence afterwards.
         fs::create_symlink(dir / "nowhere", temp);
         return true;
       }},
      {"FIFO", [&] { return ::mkfifo(temp.c_str(), 0600) == 0; }},
      {"directory", [&] { return fs::create_directory(temp); }},
      {"another user's file",
       [&] {
         testsupport::write_file(temp, "fremd");
         // Giving a file away takes root. For other users the plant fails and the case is reported
         // as skipped.
         return ::geteuid() == 0 && ::chown(temp.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const auto& c : cases) {
    testsupport::write_file(victim, "kostbar");
    ::chmod(victim.c_str(), 0600);
    // Clears the plant of the previous round, including a directory. A link is removed without
    // touching its target.
    fs::remove_all(temp);
    if (!c.plant()) {
      std::printf("skipped: %s cannot be planted here\n", c.what);
      continue;
    }
    // symlink_status describes the link itself, so a link replaced by a plain file would be
    // noticed.
    const fs::file_status before = fs::symlink_status(temp);
    calendar::temp_file_cleanup();  // returns at once, also for a FIFO nobody writes to
    EXPECT_EQ(fs::symlink_status(temp).type(), before.type()) << c.what;
    EXPECT_EQ(testsupport::read_file(victim), "kostbar") << c.what;
    EXPECT_FALSE(fs::exists(dir / "nowhere")) << c.what;
    // Reading is limited to a plain file, because opening a FIFO without a writer would block the
    // test.
    if (fs::is_regular_file(fs::symlink_status(temp))) {
      EXPECT_EQ(testsupport::read_file(temp), "fremd") << c.what;
    }
  }
}

TEST_F(Dialogs, ScreenSaveClearsAndScreenRestorePutsEverythingBack) {
  kit::inner(desk).screen.fill(platform::Rect{}, 0xB0, 0x30);
  kit::inner(desk).screen.cursor() = {3, 7, false, 6, 7};
  const platform::Screen before = desk.screen();
  const auto saved = calendar::screen_save(desk, 0x07);
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(desk.screen().text(), platform::Screen().text());
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 0, {std::string(80, '7')}, {{'7', 0x07}}));
  kit::print_screen(desk, 0, 0, 0x07, "C:\\>dir");
  calendar::screen_restore(desk, saved);
  EXPECT_EQ(desk.screen(), before);
}

TEST_F(Dialogs, ShadowAndTone) {
  ASSERT_TRUE(kit::open_window(desk, {.top = 2, .left = 2, .bottom = 4, .right = 10}, kit::Box::single,
                               kit::Colors::same(0x70)));
  calendar::window_shadow(desk);
  // The shadow is the window moved one row down and two columns right. The window covers rows 2 to
  // 4 and columns 2 to 10, so columns 11 and 12 darken on rows 3 and 4, and columns 4 to 12 on row
  // 5.
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 3, {"...........SS", "...........SS", "....SSSSSSSSS"}, {{'S', 0x08}}));
  calendar::tone(desk, 2000);
  calendar::tone(desk, 2500);
  EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{2000, 2500}));
}

// One text field and one date field, as the calendar's entry forms have them.
class KeyFilter : public Dialogs {
 protected:
  // Six characters for day, month and year; the dots of the picture are shown but not stored.
  std::string date = std::string(6, ' ');
  std::string text = std::string(50, ' ');
  kit::Key last = 0;

  int run() {
    if (!kit::active_window(desk)) {
      EXPECT_TRUE(kit::open_window(desk, {.top = 5, .left = 5, .bottom = 12, .right = 70}, kit::Box::double_line,
                                   kit::Colors::same(0x70)));
    }
    kit::Form form(desk, 0x1F, 0x1F);
    form.field(1, 2, date, "<0123>#'.'<01>#'.'##", 1).hot_key(keys::alt('g'));
    form.field(3, 2, text, std::string(50, '*'), 0).hot_key(keys::alt('e'));
    form.key_function(calendar::form_key_filter(&last));
    return form.run();
  }
};

TEST_F(KeyFilter, F9TypesTodaysDateIntoATextField) {
  terminal.push_key(keys::alt('e'));
  terminal.push_key(keys::kF9);
  // F9 acts like typing, so the cursor stands behind the date and the text goes on from there.
  terminal.push_text(" Arzt\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text, "2-5-92 Arzt" + std::string(39, ' '));
  // Field positions count from inside the frame: window row 5, one for the frame and 3 give screen
  // row 9.
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 9, {"     ║  2-5-92 Arzt" + std::string(51, ' ') + "║"}));
}

TEST_F(KeyFilter, F10CompletesTheFormInAnyField) {
  terminal.push_text("05");
  terminal.push_key(keys::kF10);
  EXPECT_EQ(run(), 1);
  // F10 accepts a half-typed date; the four positions not reached stay blank.
  EXPECT_EQ(date, "05    ");
  // The key recorded is the one pressed, whatever the filter makes of it for the form.
  EXPECT_EQ(last, keys::kF10);

  terminal.push_key(keys::alt('e'));
  terminal.push_text("Text");
  terminal.push_key(keys::kF10);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text.substr(0, 5), "Text ");

  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(last, keys::kCtrlEnter);
}

TEST_F(KeyFilter, OtherKeysPassUnchanged) {
  terminal.push_text("x");
  terminal.push_key(keys::kEsc);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(last, keys::kEsc);
  EXPECT_EQ(date, std::string(6, ' '));
}

// What F9 types depends on the field's picture: today's digits in the field's own order in a
// date field, nothing in other digit fields, date text form 2 elsewhere.
TEST(F9Keys, EachPictureGetsTodayAsItTakesIt) {
  struct Case {
    const char* picture;
    const char* typed;  // the characters after Home and a Delete for every position; "" refused
    bool fills;         // Home and the Deletes come first
  };
  const Case cases[] = {
      {"<0123>#'.'<01>#'.'##", "251226", true},  // appointment date and the one-date view
      {"<0123>#'.'<01>#", "2512", true},         // birthday
      {"<0123>#'.'<01>#'.'", "2512", true},      // the birthday to delete
      {"<01>#'.'##", "1226", true},              // month calendar
      {"<012>#':'<012345>#", "", false},         // time: no date
      {"##", "", false},                         // page length
      {"###", "", false},                        // colour value
      {"**********", "12-25-26", false},         // text
      {"?#?", "12-25-26", false},                // anything with a character position
  };
  // Day, month and year differ, so a wrong order shows in each date picture.
  const platform::DateTime christmas{2026, 12, 25, 9, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const auto picture = kit::parse_picture(c.picture);
    ASSERT_TRUE(picture);
    const auto typed = calendar::f9_keys(*picture, christmas);
    std::vector<kit::Key> expected;
    if (c.fills) {
      expected.push_back(keys::kHome);
      // One Delete for each stored position, literals not counted: a full date gets Home, six
      // Deletes and six digits, 13 keys.
      expected.insert(expected.end(), static_cast<std::size_t>(picture->stored_length()), keys::kDelete);
    }
    for (const char* ch = c.typed; *ch; ++ch) expected.push_back(keys::from_char(static_cast<std::uint8_t>(*ch)));
    EXPECT_EQ(typed, expected);
  }
  // Day and month below ten must not shorten the result; the last key is still the final digit of
  // 95.
  EXPECT_EQ(calendar::f9_keys(*kit::parse_picture("<0123>#'.'<01>#'.'##"), {1995, 3, 5, 0, 0, 0, 0}).back(),
            keys::from_char('5'));
}

TEST_F(KeyFilter, F9InAHalfTypedDateFieldFillsItWithToday) {
  terminal.push_text("31");
  terminal.push_key(keys::kF9);
  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(), 1);
  // Home and the Deletes clear the 31 first. Without them today's digits would start at the third
  // position.
  EXPECT_EQ(date, "050292");
  // No bell means that the field refused none of the keys typed for F9.
  EXPECT_EQ(terminal.bells(), 0);
}

}  // namespace
