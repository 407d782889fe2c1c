// How the waiting copy brings its alarm to the terminal it was started from: a tmux pop-up, the
// borrowed terminal while the shell is at its prompt, or the tones alone. The home terminal is
// a stand-in that answers from a script and keeps a log.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/keys.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "platform/text/text_format.hpp"
#include "reminder/popup.hpp"
#include "reminder/resident.hpp"
#include "reminder/terminal/home_terminal.hpp"
#include "reminder/terminal/tmux_popup.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using platform::DateTime;
using reminder::terminal::HomeTerminal;
using Owner = reminder::terminal::HomeTerminal::Owner;

// Drives reminder::show_alarm, run_popup and the pair popup_launch and popup_call with scripted
// fakes and exact expectations. Stage ties a hand-moved clock, a ScriptedHome, logging devices and
// a scratch directory to one shared log, so owner questions, pop-up attempts, loans, tones, bells
// and notices can be compared as a single ordered list. A test sets the script fields first, calls
// show() and then reads summary(). Waiting moves the clock instead of taking real time, so a wait
// until midnight is quick. The PopupCall tests work without Stage and follow a launch through its
// arguments, its environment and its private file back to a parsed call.
DateTime at(int hour, int minute, int second = 0, int day = 15) { return DateTime{1995, 3, day, hour, minute, second}; }

std::string clock_text(const DateTime& t) { return platform::format("%02d:%02d:%02d", t.hour, t.minute, t.second); }

class ScriptedHome final : public HomeTerminal {
 public:
  ScriptedHome(platform::ManualClock& clock, std::vector<std::string>& log) : clock_(clock), log_(log) {}

  bool in_tmux() const override { return tmux; }
  Popup popup(const PopupRequest& request, const PopupCommandFor& command) override {
    log_.push_back("popup " + clock_text(clock_.now()));
    last_request = request;
    const int second_of_day = clock_.now().hour * 3600 + clock_.now().minute * 60 + clock_.now().second;
    if (second_of_day >= server_gone_from) return Popup::no_server;
    if (second_of_day < client_from && !popup_fails) return Popup::not_shown;
    auto run = command(place);
    if (!run) return Popup::failed;
    if (other_client_after_s >= 0) {
      // The first client goes away; another one of the session gets a new command.
      clock_.advance_ms(other_client_after_s * 1000LL);
      run = command(place);
      if (!run) return Popup::failed;
    }
    last_argv = run->argv;
    last_env = run->env;
    note_window_file(run->env);
    if (on_launch) on_launch();
    if (announces) return Popup::announced;
    if (lost) return Popup::lost;
    return popup_fails ? Popup::failed : Popup::shown;
  }
  Owner owner() override {
    Owner o = owners.empty() ? Owner::other_program : owners.front();
    if (owners.size() > 1) owners.pop_front();
    log_.push_back(std::string("owner ") + (o == Owner::shell ? "shell" : o == Owner::gone ? "gone" : "other"));
    return o;
  }
  Borrow take_over(const std::function<void()>& use) override {
    if (resumes) {
      log_.push_back("resumed");
      return Borrow::resumed;
    }
    if (wraps) {
      log_.push_back("wrapped");
      return Borrow::wrapped;
    }
    if (refusals > 0) {
      --refusals;
      log_.push_back("refused");
      return Borrow::busy;
    }
    log_.push_back("take over");
    use();
    log_.push_back("give back");
    return Borrow::lent;
  }
  void ring_bell() override { log_.push_back("bell"); }

  // The file the pop-up would read, and its permission bits (0 when it is not there).
  void note_window_file(const std::vector<std::string>& env) {
    const std::string prefix = std::string(reminder::kPopupVariable) + "=";
    for (const auto& e : env) {
      if (!e.starts_with(prefix)) continue;
      window_file = e.substr(prefix.size());
      struct stat st {};
      // lstat looks at the name itself, so a link counts as no regular file and gives 0, as a
      // missing file does. The mask 07777 drops the file type and leaves the permission bits, such
      // as 0600.
      window_file_mode = ::lstat(window_file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777 : 0;
    }
  }

  bool tmux = false;
  int client_from = 24 * 3600;  // seconds of the day from which a client is attached
  int server_gone_from = 24 * 3600;
  bool popup_fails = false;
  bool announces = false;
  bool lost = false;              // the pop-up's client went away, and no other of its session is there
  int other_client_after_s = -1;  // the pop-up goes to another client this many seconds later
  std::function<void()>
      on_launch;  // while the launch's file is there  // neither a pop-up nor a window of its own: the status line only
  PopupPlace place;
  int refusals = 0;      // times the shell does not lend the terminal although it owns it
  bool resumes = false;  // something lets the stopped shell run on at once, every time
  bool wraps = false;    // the shell runs under a program that would pass its stop on
  std::deque<Owner> owners;
  PopupRequest last_request;
  std::vector<std::string> last_argv, last_env;
  fs::path window_file;
  unsigned window_file_mode = 0;

 private:
  platform::ManualClock& clock_;
  std::vector<std::string>& log_;
};

// Tones go into the same log as the terminal's entries, which is what makes their order against a
// loan or a pop-up visible.
class LoggingSpeaker final : public platform::Speaker {
 public:
  explicit LoggingSpeaker(std::vector<std::string>& log) : log_(log) {}
  void tone(std::uint16_t divisor) override { log_.push_back("tone " + std::to_string(divisor)); }

 private:
  std::vector<std::string>& log_;
};

// The lambdas in devices capture this, and home refers to clock and log, so a Stage must stay
// where it was built. clock and log are declared before home because its constructor takes
// references to them.
struct Stage {
  Stage() {
    devices.open_terminal = [this]() -> std::unique_ptr<platform::Terminal> {
      log.push_back("terminal");
      auto terminal = std::make_unique<platform::HeadlessTerminal>();
      // Enter is queued before the alarm sees the terminal, so the window closes at its first wait
      // for a key. Without it the alarm would have no scripted answer.
      terminal->push_key(platform::keys::kEnter);
      return terminal;
    };
    devices.open_speaker = [this](platform::Terminal*) -> std::unique_ptr<platform::Speaker> {
      return std::make_unique<LoggingSpeaker>(log);
    };
    devices.has_alternate_screen = [this] { return alternate_screen; };
  }
  // Notices go to the log as "notice" and their bodies to notices.
  void with_notices() {
    // Set on request only. A Stage without this call has no notice device, and its expected logs
    // hold no "notice" entry.
    devices.notify_desktop = [this](const std::string& summary, const std::string& body) {
      log.push_back("notice");
      notices.push_back(summary + "|" + body);
    };
  }
  void show(DateTime start) {
    clock.set(start);
    reminder::show_alarm(
        reminder::AlarmDisplayContext{home, clock, devices, "/opt/kmx/KMXMEMO.EXE", 4242,
                                      [this] { return end_after >= 0 && clock.now().second >= end_after; },
                                      private_dir.path(), notice, pane_bell},
        window, start.hour, start.minute);
  }
  // The log with each run of eight tones shown as one entry.
  std::vector<std::string> summary() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < log.size(); ++i) {
      // A full run of tones begins and ends with divisor 1331, seven entries apart, and only these
      // two ends are compared. A run that was cut short, or had something logged into it, stays as
      // single entries and makes the comparison with the expected list fail. Skipping seven here
      // and one in the loop header lands just behind the run.
      if (log[i] == "tone 1331" && i + 7 < log.size() && log[i + 7] == "tone 1331") {
        out.push_back("tones");
        i += 7;
      } else {
        out.push_back(log[i]);
      }
    }
    return out;
  }
  testsupport::ScratchDir private_dir;
  reminder::AlarmWindow window{false, ""};
  platform::ManualClock clock{at(0, 0)};
  std::vector<std::string> log;
  ScriptedHome home{clock, log};
  reminder::Devices devices;
  int end_after = -1;
  bool alternate_screen = true;
  reminder::NoticeMode notice = reminder::NoticeMode::automatic;
  bool pane_bell = false;
  std::vector<std::string> notices;
};

TEST(AlarmDisplay, ShellAtItsPromptLendsTheTerminalForTheWholeAlarm) {
  Stage d;
  d.home.owners = {Owner::shell};
  d.show(at(10, 15));
  // The tones stand inside the loan. Had the copy also sounded them before borrowing, a second
  // "tones" would follow "owner shell".
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"owner shell", "take over", "terminal", "tones", "give back"}));
}

TEST(AlarmDisplay, WhileAProgramHasTheTerminalTonesAtOnceAndTheWindowWhenTheShellIsBack) {
  Stage d;
  // The first answer sets off the tones, the next two are silent polls, and the fourth lends the
  // terminal. The tones then come a second time, because the window brings its own.
  d.home.owners = {Owner::other_program, Owner::other_program, Owner::other_program, Owner::shell};
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"owner other", "tones", "owner other", "owner other", "owner shell",
                                                   "take over", "terminal", "tones", "give back"}));
}

TEST(AlarmDisplay, AShellThatDoesNotLendTheTerminalGetsTheTonesAtOnceAndTheWindowLater) {
  Stage d;
  d.home.owners = {Owner::shell};
  // Ownership is asked again before each attempt, so two refusals give three "owner shell"
  // entries. The first refusal alone leads to tones, as the wait must not repeat them at each
  // poll.
  d.home.refusals = 2;
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"owner shell", "refused", "tones", "owner shell", "refused",
                                                   "owner shell", "take over", "terminal", "tones", "give back"}));
}

TEST(AlarmDisplay, AClosedTerminalGetsTheTonesAndTheCopyEnds) {
  Stage d;
  d.home.owners = {Owner::gone};
  d.show(at(10, 15));
  // No second "owner" entry follows: a terminal that is gone ends the wait instead of being polled
  // until midnight.
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"owner gone", "tones"}));
}

TEST(AlarmDisplay, AWindowNeverShownThatDayIsGivenUpAtMidnightAfterItsTones) {
  Stage d;
  d.home.owners = {Owner::other_program};
  d.show(at(23, 58));
  // The single scripted answer repeats, so nothing but the change of day can end this wait. It
  // begins at 23:58, which keeps the number of polls in the log small.
  EXPECT_EQ(d.clock.now().day, 16);
  const auto summary = d.summary();
  EXPECT_EQ(std::count(summary.begin(), summary.end(), "tones"), 1);
  EXPECT_EQ(std::count(summary.begin(), summary.end(), "take over"), 0);
}

TEST(AlarmDisplay, InTmuxWithNoClientTheTonesAfterTheMinuteAndThePopUpWhenOneAttaches) {
  Stage d;
  d.home.tmux = true;
  // The client attaches at 10:16:02, four seconds after the start. The attempts at :58 and :59
  // fall in the alarm minute and stay silent. At 10:16:00 the minute has passed without a window,
  // so the tones sound once. The pop-up at :02 ends the wait, and the copy adds no tones of its
  // own to it.
  d.home.client_from = 10 * 3600 + 16 * 60 + 2;
  d.show(at(10, 15, 58));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:58", "popup 10:15:59", "popup 10:16:00", "tones",
                                                   "popup 10:16:01", "popup 10:16:02"}));
}

TEST(AlarmDisplay, InTmuxThePanesTerminalIsNeverBorrowed) {
  Stage d;
  d.home.tmux = true;
  // The shell is scripted as ready to lend, so a borrow would succeed if it were tried. No client
  // attaches by default, and the start at 23:59 limits the wait to the last minute of the day.
  d.home.owners = {Owner::shell};
  d.show(at(23, 59, 0));
  const auto summary = d.summary();
  EXPECT_EQ(std::count(summary.begin(), summary.end(), "owner shell"), 0);
  EXPECT_EQ(std::count(summary.begin(), summary.end(), "take over"), 0);
  EXPECT_EQ(std::count(summary.begin(), summary.end(), "tones"), 1);
}

TEST(AlarmDisplay, InTmuxAServerThatHasGoneGetsTheTones) {
  Stage d;
  d.home.tmux = true;
  // From second 0 on the server is gone. One attempt is enough to learn it, and the copy does not
  // try again.
  d.home.server_gone_from = 0;
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:00", "tones"}));
}

TEST(AlarmDisplay, InTmuxAPopUpThatDoesNotRunGetsTheTonesOnceAndIsNotRepeated) {
  Stage d;
  d.home.tmux = true;
  d.home.popup_fails = true;
  d.show(at(10, 15));
  // Unlike a missing client, a launch that failed is final: there is no attempt at 10:15:01, and
  // the tones follow at once.
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:00", "tones"}));
}

TEST(AlarmDisplay, ThePopUpCoversTheWindowAndItsShadowOnAWideEnoughClient) {
  Stage d;
  d.home.tmux = true;
  d.home.client_from = 0;
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:00"}));
  // The area runs from row 4, column 2 to row 11, column 78, both ends included: 8 rows and 77
  // columns. That is the frame of 75 columns plus two columns of shadow, and the frame's 7 rows
  // plus one row of shadow.
  EXPECT_EQ(d.home.last_request.area, (platform::Rect{4, 2, 11, 78}));
  EXPECT_EQ(d.home.last_request.min_width, 80);
  // The two arguments are the program and the launch's token. The appointment is not among them,
  // since it travels in the file.
  ASSERT_EQ(d.home.last_argv.size(), 2u);
  EXPECT_EQ(d.home.last_argv[0], "/opt/kmx/KMXMEMO.EXE");
}

// A terminal that keeps the time line of the first screen shown and answers with Enter.
class FirstScreen final : public platform::Terminal {
 public:
  explicit FirstScreen(std::string& time_line) : time_line_(time_line) {}
  void present(const platform::Screen& screen) override {
    // Row 6 holds the time line because the frame begins at row 4 with an empty row beneath its
    // top edge. Later screens, such as the one that takes the window away, leave the kept line
    // alone.
    if (time_line_.empty()) time_line_ = screen.row_text(6);
  }
  platform::InputEvent poll(int) override { return platform::InputEvent::of_key(platform::keys::kEnter); }
  bool has_mouse() const override { return false; }
  void set_pointer_visible(bool) override {}
  void bell() override {}

 private:
  std::string& time_line_;
};

// The pop-up call the last launch carries, read back as the pop-up run reads it.
std::optional<reminder::PopupCall> launched_call(const ScriptedHome& home) {
  // Call this from on_launch. Once show() is over the launch's file has been removed and
  // popup_call would have nothing to read.
  if (home.last_argv.size() != 2) return std::nullopt;
  const char* argv[] = {home.last_argv[0].c_str(), home.last_argv[1].c_str()};
  return reminder::popup_call(2, argv, home.window_file.c_str());
}

TEST(AlarmDisplay, AWindowShownLateTellsTheTimeItIsShown) {
  Stage d;
  d.home.tmux = true;
  d.home.client_from = 10 * 3600 + 16 * 60 + 2;
  std::optional<reminder::PopupCall> call;
  // The launch happens at 10:16:02, when the client attaches, and must carry 10:16 although the
  // alarm was set for 10:15.
  d.home.on_launch = [&] { call = launched_call(d.home); };
  d.show(at(10, 15));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->hour, 10);
  EXPECT_EQ(call->minute, 16);

  Stage plain;
  // The first question at 10:15:59 finds a program and the next one the shell. The wait between
  // them takes the clock into 10:16, which is the time the borrowed terminal has to show.
  plain.home.owners = {Owner::other_program, Owner::shell};
  plain.clock.set(at(10, 15, 59));
  std::string shown;
  plain.devices.open_terminal = [&]() -> std::unique_ptr<platform::Terminal> {
    return std::make_unique<FirstScreen>(shown);
  };
  plain.show(at(10, 15, 59));
  EXPECT_NE(shown.find("Es ist jetzt 10:16 Uhr!"), std::string::npos) << shown;
}

TEST(AlarmDisplay, InTmuxWithoutPopUpsOrWindowsTheStatusLineTellsTimeAndTextAndTheTonesSound) {
  Stage d;
  d.home.tmux = true;
  d.home.client_from = 0;
  d.home.announces = true;
  // The first ten digits are date and time and are left out of the message. Byte 0x84 becomes ä
  // and 0x07 becomes a bullet, as code page 437 shows them, while the 55 blanks and the line end
  // are dropped.
  d.window = reminder::AlarmWindow{true, std::string("9503151015Z\x84hne #1\x07") + std::string(55, ' ') + "\r\n"};
  d.show(at(10, 15));
  // There is no window that could sound the tones in this case, so the copy does it right after
  // the announcement.
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:00", "tones"}));
  EXPECT_EQ(d.home.last_request.message, "KMXMEMO: Es ist jetzt 10:15 Uhr! Z\u00e4hne #1\u2022");
}

TEST(AlarmDisplay, APopUpWhoseClientWentAwayWithNoOtherEndsWithTheNoticeAlone) {
  Stage d;
  d.with_notices();
  d.home.tmux = true;
  d.home.client_from = 0;
  d.home.lost = true;
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:00", "notice"}));
}

TEST(AlarmDisplay, APopUpThatGoesToAnotherClientLaterTellsTheTimeItIsShownThere) {
  Stage d;
  d.home.tmux = true;
  d.home.client_from = 0;
  d.home.other_client_after_s = 45;
  std::optional<reminder::PopupCall> call;
  d.home.on_launch = [&] { call = launched_call(d.home); };
  d.show(at(10, 15, 30));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->hour, 10);
  EXPECT_EQ(call->minute, 16);
}

// The copy learns from the run's exit code whether the window was seen: tmux closes the pop-up
// of a client that goes away.
TEST(AlarmDisplay, ThePopUpRunEndsWithZeroOnlyWhenAKeyClosedIt) {
  for (const bool key : {true, false}) {
    reminder::Devices devices;
    devices.open_popup_terminal =
        [&](const std::vector<platform::CellBeneath>&) -> std::unique_ptr<platform::Terminal> {
      auto terminal = std::make_unique<platform::HeadlessTerminal>();
      terminal->push_event(key ? platform::InputEvent::of_key(platform::keys::kEnter)
                               : platform::InputEvent{platform::InputEvent::Kind::hangup, 0, {}});
      return terminal;
    };
    devices.open_speaker = [](platform::Terminal*) -> std::unique_ptr<platform::Speaker> {
      return std::make_unique<platform::SilentSpeaker>();
    };
    const reminder::PopupCall call{{false, ""}, 10, 15, ::getpid(), false, {}};
    EXPECT_EQ(reminder::run_popup(call, devices) == 0, key) << key;
  }
}

TEST(AlarmDisplay, ThePopUpRunShowsTheCellsBeneathItsFreeCornersAndAWindowOfItsOwnShowsNone) {
  for (const bool own_window : {false, true}) {
    std::vector<platform::CellBeneath> given;
    reminder::Devices devices;
    devices.open_popup_terminal =
        [&](const std::vector<platform::CellBeneath>& beneath) -> std::unique_ptr<platform::Terminal> {
      given = beneath;
      auto terminal = std::make_unique<platform::HeadlessTerminal>();
      terminal->push_key(platform::keys::kEnter);
      return terminal;
    };
    std::vector<std::string> log;
    devices.open_speaker = [&](platform::Terminal*) -> std::unique_ptr<platform::Speaker> {
      return std::make_unique<LoggingSpeaker>(log);
    };
    const reminder::PopupCall call{{false, ""}, 10, 15, ::getpid(), own_window, {"a", "b", "c", "d"}};
    EXPECT_EQ(reminder::run_popup(call, devices), 0);
    if (own_window) {
      EXPECT_TRUE(given.empty());
      continue;
    }
    ASSERT_EQ(given.size(), 4u);
    // The cells are relative to the pop-up. The shadow lies two columns right and one row down, so
    // the 77 by 8 area has two uncovered cells at its top right, columns 75 and 76 of row 0, and
    // two at its bottom left, columns 0 and 1 of row 7. The order must match that of call.beneath.
    const platform::CellPos at[] = {{0, 75}, {0, 76}, {7, 0}, {7, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(given[i].at, at[i]) << i;
      EXPECT_EQ(given[i].bytes, call.beneath[i]) << i;
    }
  }
}

TEST(AlarmDisplay, AnEndRequestStopsTheWaitForTheShell) {
  Stage d;
  d.home.owners = {Owner::other_program};
  d.end_after = 5;
  d.show(at(10, 15));
  // Without the request this wait would go on until midnight. The exact second shows that the
  // request is asked for during the wait and not just before it.
  EXPECT_EQ(d.clock.now(), at(10, 15, 5));
}

TEST(AlarmDisplay, ThePopUpFindsTheWindowInAPrivateFileThatIsGoneAfterwards) {
  struct Case {
    const char* what;
    int client_from;
    int server_gone_from;
    bool popup_fails;
    bool launched;
  };
  for (const Case& c :
       {Case{"shown", 0, 24 * 3600, false, true}, Case{"failed", 0, 24 * 3600, true, true},
        Case{"no server", 0, 0, false, false}, Case{"client later", 10 * 3600 + 15 * 60 + 2, 24 * 3600, false, true}}) {
    Stage d;
    d.home.tmux = true;
    d.home.client_from = c.client_from;
    d.home.server_gone_from = c.server_gone_from;
    d.home.popup_fails = c.popup_fails;
    d.window = reminder::AlarmWindow{true, "9503151015Geheimer Termin\r\n"};
    d.show(at(10, 15));
    if (c.launched) {
      EXPECT_EQ(d.home.window_file.parent_path(), d.private_dir.path()) << c.what;
      EXPECT_EQ(d.home.window_file_mode, 0600u) << c.what;
    }
    // Holds for each case, a failed launch included: the file must not outlive the alarm, as it
    // contains the appointment's text.
    EXPECT_TRUE(fs::is_empty(d.private_dir.path())) << c.what;
  }
}

TEST(AlarmDisplay, WithoutItsPrivateDirectoryThePopUpIsNotStartedAndTheTonesSound) {
  Stage d;
  d.home.tmux = true;
  d.home.client_from = 0;
  // With the directory gone the file cannot be written, so no launch is built. The text is not
  // passed to tmux in some other way instead.
  fs::remove(d.private_dir.path());
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(), (std::vector<std::string>{"popup 10:15:00", "tones"}));
  EXPECT_TRUE(d.home.last_argv.empty());
}

TEST(AlarmDisplay, ATerminalWithoutAlternateScreenIsNeverBorrowedAndGetsTheOtherChannels) {
  for (const Owner owner : {Owner::shell, Owner::other_program}) {
    Stage d;
    d.with_notices();
    d.alternate_screen = false;
    d.home.owners = {owner};
    d.show(at(10, 15));
    // No "owner" entry appears even for a shell at its prompt: without an alternate screen the
    // window could not be taken away without a trace, so the question is not asked.
    EXPECT_EQ(d.summary(), (std::vector<std::string>{"tones", "notice"}));
  }
}

TEST(AlarmDisplay, AShellThatIsLetRunOnAtOnceOrRunsUnderAWrapperIsTriedOnceAndTheAlarmGoesElsewhere) {
  for (const bool wrapper : {false, true}) {
    Stage d;
    d.with_notices();
    d.home.owners = {Owner::shell};
    (wrapper ? d.home.wraps : d.home.resumes) = true;
    d.show(at(10, 15));
    EXPECT_EQ(d.summary(),
              (std::vector<std::string>{"owner shell", wrapper ? "wrapped" : "resumed", "tones", "notice"}));
  }
}

TEST(AlarmDisplay, InTmuxThePanesBellRingsOnceAtTheAlarm) {
  Stage d;
  d.home.tmux = true;
  d.pane_bell = true;
  // The client comes three seconds later, still within the alarm minute, so no tones sound. The
  // bell stands before the first of four attempts and is not repeated with them.
  d.home.client_from = 10 * 3600 + 15 * 60 + 3;
  d.show(at(10, 15));
  EXPECT_EQ(d.summary(),
            (std::vector<std::string>{"bell", "popup 10:15:00", "popup 10:15:01", "popup 10:15:02", "popup 10:15:03"}));
}

// The pane's bell has rung at the alarm: where the window is not shown, the tones come from a
// sound device, and without one the bell does not ring for them a second time.
TEST(AlarmDisplay, InTmuxTheWindowNotShownRingsTheBellOnceAndTheTonesOnlyFromASoundDevice) {
  struct Case {
    const char* what;
    bool sound_device;
    std::function<void(ScriptedHome&)> set_up;
    std::vector<std::string> expected;
  };
  const auto no_client_in_the_minute = [](ScriptedHome& home) { home.client_from = 10 * 3600 + 16 * 60 + 1; };
  const auto status_line = [](ScriptedHome& home) {
    home.client_from = 0;
    home.announces = true;
  };
  for (const Case& c : {
           Case{"no client, no sound device",
                false,
                no_client_in_the_minute,
                {"bell", "popup 10:15:59", "popup 10:16:00", "popup 10:16:01"}},
           Case{"no client, a sound device",
                true,
                no_client_in_the_minute,
                {"bell", "popup 10:15:59", "popup 10:16:00", "sound device", "tones", "popup 10:16:01"}},
           Case{"status line, no sound device", false, status_line, {"bell", "popup 10:15:59"}},
           Case{"status line, a sound device", true, status_line, {"bell", "popup 10:15:59", "sound device", "tones"}},
       }) {
    Stage d;
    d.home.tmux = true;
    d.pane_bell = true;
    c.set_up(d.home);
    if (c.sound_device) {
      d.devices.open_sound_device = [&d]() -> std::unique_ptr<platform::Speaker> {
        d.log.push_back("sound device");
        return std::make_unique<LoggingSpeaker>(d.log);
      };
    }
    d.show(at(10, 15, 59));
    EXPECT_EQ(d.summary(), c.expected) << c.what;
  }
}

TEST(AlarmDisplay, TheDesktopNoticeGoesOutOnceWhenTheWindowIsNotShownAtTheAlarmMinute) {
  struct Case {
    const char* what;
    reminder::NoticeMode mode;
    std::deque<Owner> owners;
    std::vector<std::string> expected;
  };
  using reminder::NoticeMode;
  const std::vector<std::string> shown = {"owner shell", "take over", "terminal", "tones", "give back"};
  const std::vector<std::string> later = {"owner other", "tones",    "notice", "owner shell",
                                          "take over",   "terminal", "tones",  "give back"};
  std::vector<std::string> always_shown = shown;
  // In this mode the notice goes out before the terminal's owner is even asked, so it cannot
  // depend on how the alarm is shown.
  always_shown.insert(always_shown.begin(), "notice");
  for (const Case& c :
       {Case{"automatic, shown at once", NoticeMode::automatic, {Owner::shell}, shown},
        Case{"automatic, shown later", NoticeMode::automatic, {Owner::other_program, Owner::shell}, later},
        Case{"always", NoticeMode::always, {Owner::shell}, always_shown},
        Case{"off", NoticeMode::off, {Owner::gone}, {"owner gone", "tones"}}}) {
    Stage d;
    d.with_notices();
    d.notice = c.mode;
    d.home.owners = c.owners;
    d.show(at(10, 15));
    EXPECT_EQ(d.summary(), c.expected) << c.what;
  }
}

TEST(AlarmDisplay, TheNoticeCarriesTheTimeLineAndTheAppointmentsTextAsGlyphs) {
  Stage d;
  d.with_notices();
  d.home.owners = {Owner::gone};
  d.window = reminder::AlarmWindow{true, std::string("9503151015Zahnarzt \x84rger \x1b[2J\x07 <b>&   \r\n")};
  d.show(at(10, 15));
  ASSERT_EQ(d.notices.size(), 1u);
  // Escape and bell bytes arrive as the glyphs ← and •, so they no longer act as control
  // characters. The markup characters are passed on as they are, and trailing blanks are cut.
  EXPECT_EQ(d.notices[0], "KMXMEMO|Es ist jetzt 10:15 Uhr!\nZahnarzt ärger ←[2J• <b>&");
}

TEST(Notice, TimeModeHasTheTimeLineAlone) {
  EXPECT_EQ(reminder::notice_body(reminder::AlarmWindow{false, ""}, 7, 5), "Es ist jetzt 07:05 Uhr!");
}

TEST(Notice, TheSettingIsReadInAnyCaseAndAnythingElseIsAutomatic) {
  using reminder::NoticeMode;
  EXPECT_EQ(reminder::notice_mode_of("ALWAYS"), NoticeMode::always);
  EXPECT_EQ(reminder::notice_mode_of("Off"), NoticeMode::off);
  EXPECT_EQ(reminder::notice_mode_of("auto"), NoticeMode::automatic);
  // An unknown word such as "never" does not switch notices off; only "off" does.
  EXPECT_EQ(reminder::notice_mode_of("never"), NoticeMode::automatic);
  EXPECT_EQ(reminder::notice_mode_of(""), NoticeMode::automatic);
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // The cast keeps bytes from 0x80 on at two digits. A signed char holding 0x84 would be widened
    // to a negative int and print as ffffff84.
    out += platform::format("%02x", static_cast<unsigned char>(c));
  }
  return out;
}

// The value of the variable that names the pop-up's file.
std::string window_variable(const reminder::PopupLaunch& launch) {
  // The equals sign belongs to the prefix, so a variable whose name merely begins the same way is
  // not taken.
  const std::string prefix = std::string(reminder::kPopupVariable) + "=";
  for (const auto& e : launch.env) {
    if (e.starts_with(prefix)) return e.substr(prefix.size());
  }
  return {};
}

TEST(PopupCall, TheLaunchIsRecognisedAndCarriesTheWholeWindow) {
  testsupport::ScratchDir dir;
  // The line has bytes above 0x7F, a colon and its line end, and the cells below include an empty
  // one and one with a colon and a comma. They must come back byte for byte, so none of these may
  // be read as a separator.
  const std::string line = "9503151015Zahnarzt \x81\x84\x94 and a colon: here\n";
  const reminder::PopupCall call{reminder::AlarmWindow{true, line},
                                 10,
                                 15,
                                 4242,
                                 false,
                                 {"\x1b[0m\x1b[31mx", "\x1b[0m \xe2\x94\x82", "", "\x1b[0m:,"}};
  const auto launch = reminder::popup_launch(dir.path(), "/opt/kmx/KMXMEMO.EXE", call, reminder::new_popup_token());
  ASSERT_TRUE(launch);
  ASSERT_EQ(launch->argv.size(), 2u);
  const std::string value = window_variable(*launch);
  const char* argv[] = {launch->argv[0].c_str(), launch->argv[1].c_str()};
  // launch has to be alive here, because its window_file removes the file when it is destroyed.
  const auto parsed = reminder::popup_call(2, argv, value.c_str());
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->window.appointment_mode);
  EXPECT_EQ(parsed->window.line, line);
  EXPECT_EQ(parsed->hour, 10);
  EXPECT_EQ(parsed->minute, 15);
  EXPECT_EQ(parsed->copy_pid, 4242);
  EXPECT_FALSE(parsed->own_window);
  EXPECT_EQ(parsed->beneath, call.beneath);
}

TEST(PopupCall, TheAppointmentStaysOffTmuxsCommandLine) {
  testsupport::ScratchDir dir;
  const std::string text = "Geheimer Termin beim Notar";
  const reminder::PopupCall call{reminder::AlarmWindow{true, "9503151015" + text + "\r\n"}, 10, 15, 4242, false, {}};
  auto launch = reminder::popup_launch(dir.path(), "/opt/kmx/KMXMEMO.EXE", call, reminder::new_popup_token());
  ASSERT_TRUE(launch);
  std::string command_line;
  for (const auto& arg : reminder::terminal::tmux_popup_command("/tmp/tmux-0/default", "/dev/pts/3",
                                                                reminder::kPopupArea, launch->argv, launch->env)) {
    command_line += arg + " ";
  }
  EXPECT_NE(command_line.find("display-popup"), std::string::npos);
  EXPECT_EQ(command_line.find("Notar"), std::string::npos) << command_line;
  EXPECT_EQ(command_line.find(hex("Notar")), std::string::npos) << command_line;
  struct stat st {};
  ASSERT_EQ(::lstat(launch->window_file.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const fs::path file = launch->window_file.path();
  launch.reset();
  EXPECT_FALSE(fs::exists(file));
}

TEST(PopupCall, TheSoundSettingsOfTheCopyReachThePopUp) {
  testsupport::ScratchDir dir;
  ::setenv("KMX_SOUND", "alsa", 1);
  ::setenv("KMX_ALSA_DEVICE", "hw:1", 1);
  // The settings are read from the environment during this call. They are unset before the first
  // assertion, which could leave the test early and pass them on to later ones.
  const auto launch = reminder::popup_launch(
      dir.path(), "KMXMEMO.EXE", reminder::PopupCall{{false, ""}, 7, 5, 1, true, {}}, reminder::new_popup_token());
  ::unsetenv("KMX_SOUND");
  ::unsetenv("KMX_ALSA_DEVICE");
  ASSERT_TRUE(launch);
  EXPECT_EQ(std::count(launch->env.begin(), launch->env.end(), "KMX_SOUND=alsa"), 1);
  EXPECT_EQ(std::count(launch->env.begin(), launch->env.end(), "KMX_ALSA_DEVICE=hw:1"), 1);
}

TEST(PopupCall, NoCommandLineOfTheUserReachesIt) {
  testsupport::ScratchDir dir;
  const auto launch = reminder::popup_launch(
      dir.path(), "KMXMEMO.EXE", reminder::PopupCall{{false, ""}, 7, 5, 1, true, {}}, reminder::new_popup_token());
  ASSERT_TRUE(launch);
  const std::string value = window_variable(*launch);
  // Has the form of a real token but does not belong to this launch, so the form alone must not be
  // enough.
  const std::string other_token = reminder::new_popup_token();
  const std::vector<std::vector<const char*>> calls = {{"KMXMEMO.EXE"},
                                                       {"KMXMEMO.EXE", "/D"},
                                                       {"KMXMEMO.EXE", "/?"},
                                                       {"KMXMEMO.EXE", "12"},
                                                       {"KMXMEMO.EXE", "10", "15"},
                                                       {"KMXMEMO.EXE", other_token.c_str()},
                                                       {"KMXMEMO.EXE", launch->argv[1].c_str(), "x"}};
  for (const auto& argv : calls) {
    EXPECT_FALSE(reminder::popup_call(static_cast<int>(argv.size()), argv.data(), value.c_str())) << argv.back();
  }
  const char* right[] = {"KMXMEMO.EXE", launch->argv[1].c_str()};
  EXPECT_FALSE(reminder::popup_call(2, right, nullptr));
  // Comes last on purpose: it shows that the file was still valid through all the refusals above,
  // which were therefore due to the arguments or to the missing variable.
  EXPECT_TRUE(reminder::popup_call(2, right, value.c_str()));
}

TEST(PopupCall, OnlyAPrivateFileOfTheUsersOwnCarriesTheWindow) {
  testsupport::ScratchDir dir;
  const auto launch = reminder::popup_launch(
      dir.path(), "KMXMEMO.EXE", reminder::PopupCall{{false, ""}, 7, 5, 1, true, {}}, reminder::new_popup_token());
  ASSERT_TRUE(launch);
  const fs::path original = window_variable(*launch);
  // Each copy gets the valid contents, so a refusal can come only from the kind of file, its owner
  // or its permissions.
  const std::string contents = testsupport::read_file(original);
  const char* argv[] = {"KMXMEMO.EXE", launch->argv[1].c_str()};
  struct Case {
    const char* what;
    std::function<fs::path()> make;
  };
  const std::vector<Case> cases = {
      {"readable by others",
       [&] {
         const fs::path p = dir / "open";
         testsupport::write_file(p, contents);
         fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
         return p;
       }},
      {"a link",
       [&] {
         // The target is the valid file itself. Following the link would succeed, so the link has
         // to be recognised as one.
         const fs::path p = dir / "link";
         fs::create_symlink(original, p);
         return p;
       }},
      {"a directory", [&] { return dir.path(); }},
      {"missing", [&] { return dir / "missing"; }},
      {"another user's",
       [&] {
         const fs::path p = dir / "foreign";
         testsupport::write_file(p, contents);
         fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
         // Giving a file away usually takes root rights. Without them the empty path makes the
         // loop skip this case. The mode is 0600, so the owner is the one thing wrong with it.
         return ::chown(p.c_str(), 65534, 65534) == 0 ? p : fs::path();
       }},
  };
  for (const Case& c : cases) {
    const fs::path p = c.make();
    if (p.empty()) continue;  // not allowed to give a file away here
    EXPECT_FALSE(reminder::popup_call(2, argv, p.c_str())) << c.what;
  }
  EXPECT_TRUE(reminder::popup_call(2, argv, original.c_str()));
}

}  // namespace
