// The resident check and the alarm, in-process: a hand-moved clock, a scripted terminal and a
// speaker that keeps its divisors.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/pc/keys.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "platform/text/cp437.hpp"
#include "reminder/alarm.hpp"
#include "reminder/check.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

using platform::DateTime;
using platform::ManualClock;
using reminder::AlarmTime;
using reminder::ResidentCheck;

// Checks when ResidentCheck raises an alarm and what the alarm then draws, sounds and puts back.
// The ResidentCheck tests step a CountingClock second by second through CheckRun and look at the
// calls that come out. The Alarm tests run run_alarm on a dotted screen, where each covered or
// restored cell is visible. WatchedTerminal keeps the picture at the first wait for a key, and
// WatchingSpeaker relates the tones to the screens presented. A key or a hangup must be queued
// before run_alarm, since it returns only after one of them.
DateTime at(int hour, int minute, int second = 0, int day = 15) { return DateTime{1995, 3, day, hour, minute, second}; }

// Counts the time queries, to show that a check costs one.
class CountingClock final : public platform::Clock {
 public:
  explicit CountingClock(DateTime t) : clock_(t) {}
  DateTime now() const override {
    // Only now() counts; set() and sleep_ms() go to the inner clock unnoticed. The counter is
    // mutable because now() is const.
    ++queries;
    return clock_.now();
  }
  void sleep_ms(int ms) override { clock_.sleep_ms(ms); }
  void set(DateTime t) { clock_.set(t); }
  mutable int queries = 0;

 private:
  ManualClock clock_;
};

// check holds a reference to clock, so clock is declared first. The callbacks capture this, so a
// CheckRun must not be moved or copied. A remove_result of 0 lets the copy go, and another value
// makes it stay resident.
struct CheckRun {
  explicit CheckRun(DateTime start, AlarmTime alarm, int remove_result = 0)
      : clock(start),
        check(
            clock, alarm,
            [this](int h, int m) {
              raised.push_back({h, m});
            },
            [this, remove_result] {
              ++removes;
              return remove_result;
            }) {}
  // Calls the check once a second from now until the clock shows `until`.
  void run_until(DateTime until) {
    for (;;) {
      // The check comes before the comparison, so the second `until` is checked too: from 10:14:55
      // to 10:14:59 makes five checks. A following run_until begins by checking that same second
      // again.
      check();
      if (clock.now() == until) return;
      clock.sleep_ms(1000);
      // Ends the loop if the clock has passed `until` without meeting it. The days are compared as
      // plain numbers, so both times must lie in the same month.
      if (clock.now().day > until.day) return;
    }
  }
  CountingClock clock;
  ResidentCheck check;
  std::vector<AlarmTime> raised;
  int removes = 0;
};

TEST(ResidentCheck, RaisesAtTheFirstCheckAtOrAfterTheAlarmMinuteAndRemovesItself) {
  CheckRun run(at(10, 14, 55), {10, 15});
  run.run_until(at(10, 14, 59));
  // 10:14:59 has been checked by now, so one second before the minute is still too early.
  EXPECT_TRUE(run.raised.empty());
  run.clock.set(at(10, 15, 0));
  run.check();
  ASSERT_EQ(run.raised.size(), 1u);
  EXPECT_EQ(run.raised[0].hour, 10);
  EXPECT_EQ(run.raised[0].minute, 15);
  EXPECT_EQ(run.removes, 1);
}

TEST(ResidentCheck, AsksTheClockOnceACall) {
  CheckRun run(at(9, 0, 0), {10, 15});
  // run_until() is avoided here because it asks the clock itself and would spoil the count.
  for (int i = 0; i < 5; ++i) run.check();
  EXPECT_EQ(run.clock.queries, 5);
}

TEST(ResidentCheck, StartedInTheAlarmMinuteRaisesAtOnce) {
  // The seconds do not matter: thirty seconds into the minute still counts as the alarm minute.
  CheckRun run(at(10, 15, 30), {10, 15});
  run.check();
  EXPECT_EQ(run.raised.size(), 1u);
}

TEST(ResidentCheck, StartedAtMinuteZeroForThatMinuteDoesNotRaiseThatDay) {
  CheckRun run(at(10, 0, 0), {10, 0});
  // Minute 0 behaves differently from the 10:15 case above: a check begun within that very minute
  // stays silent. The run makes 50400 checks, from 10:00:00 to 23:59:59, and the copy does not
  // remove itself either.
  run.run_until(at(23, 59, 59));
  EXPECT_TRUE(run.raised.empty());
  EXPECT_EQ(run.removes, 0);
}

TEST(ResidentCheck, ACopyThatStaysRaisesOnceAMinuteAndAgainTheNextDay) {
  // A result of 3 means that the removal did not succeed, so the check goes on being called. The
  // sixty checks from 10:15:00 to 10:15:59 must give a single alarm, yet the one of that day must
  // not block the next day's.
  CheckRun run(at(10, 14, 0), {10, 15}, /*remove_result=*/3);
  run.run_until(at(10, 16, 0));
  EXPECT_EQ(run.raised.size(), 1u);
  run.run_until(at(10, 15, 0, 16));
  EXPECT_EQ(run.raised.size(), 2u);
}

TEST(ResidentCheck, AnAlarmMinuteThatWentByUnseenThatDayRaisesAtOnceAndOnlyOnce) {
  struct Case {
    const char* what;
    DateTime start;
    DateTime looked_last;     // the copy runs once a second up to here
    DateTime runs_again;      // and from here on, for a minute
    std::vector<int> raised;  // minutes of the day the alarm came at
  };
  const std::vector<Case> cases = {
      {"stopped over the alarm minute", at(10, 14, 0), at(10, 14, 59), at(10, 16, 30), {10 * 60 + 16}},
      {"the clock jumped forward over it", at(9, 10, 0), at(9, 10, 30), at(11, 0, 0), {11 * 60}},
      {"woken on the next day after its time", at(10, 14, 0), at(10, 14, 59), at(10, 16, 0, 16), {}},
      {"started after its time", at(14, 0, 0), at(14, 0, 30), at(14, 2, 0), {}},
      {"the clock set back over it before it came", at(10, 20, 0), at(10, 20, 30), at(10, 14, 30), {10 * 60 + 15}},
  };
  for (const Case& c : cases) {
    CheckRun run(c.start, {10, 15}, /*remove_result=*/3);
    run.run_until(c.looked_last);
    run.clock.set(c.runs_again);
    DateTime until = c.runs_again;
    ++until.minute;
    run.run_until(until);
    std::vector<int> raised;
    for (const AlarmTime& a : run.raised) raised.push_back(a.hour * 60 + a.minute);
    EXPECT_EQ(raised, c.raised) << c.what;
  }
}

TEST(ResidentCheck, AClockSetBackDoesNotRepeatAnAlarmThatWasRaised) {
  CheckRun run(at(10, 14, 0), {10, 15}, /*remove_result=*/3);
  run.run_until(at(10, 16, 0));
  ASSERT_EQ(run.raised.size(), 1u);
  run.clock.set(at(10, 10, 0));
  run.run_until(at(10, 20, 0));
  EXPECT_EQ(run.raised.size(), 1u);
}

TEST(ResidentCheck, ANegativeAlarmTimeNeverComes) {
  CheckRun run(at(0, 0, 0), {-1, 30});
  // The run covers all 86400 seconds of a day, so 00:30 is among them: the minute alone does not
  // raise an alarm when the hour is negative.
  run.run_until(at(23, 59, 59));
  EXPECT_TRUE(run.raised.empty());
}

// A terminal that keeps what was shown when the alarm first waited for its key.
class WatchedTerminal final : public platform::Terminal {
 public:
  void present(const platform::Screen& screen) override { inner.present(screen); }
  platform::InputEvent poll(int timeout_ms) override {
    // Taken before the inner poll, which hands over the key that closes the window. Later polls do
    // not replace the picture.
    if (!shown_at_wait) shown_at_wait = inner.shown();
    return inner.poll(timeout_ms);
  }
  bool has_mouse() const override { return false; }
  void set_pointer_visible(bool) override {}
  void bell() override {}

  platform::HeadlessTerminal inner;
  std::optional<platform::Screen> shown_at_wait;
};

// Keeps each divisor with the number of screens shown before it.
class WatchingSpeaker final : public platform::Speaker {
 public:
  explicit WatchingSpeaker(const WatchedTerminal& t) : terminal_(t) {}
  void tone(std::uint16_t divisor) override {
    divisors.push_back(divisor);
    // The entry at an index belongs to the divisor at the same index.
    presents_before.push_back(terminal_.inner.presents());
  }
  std::vector<std::uint16_t> divisors;
  std::vector<int> presents_before;

 private:
  const WatchedTerminal& terminal_;
};

// A screen full of dots in yellow on blue, with the cursor somewhere, to see what the window
// covers and what it puts back.
platform::Screen dotted_screen() {
  platform::Screen screen;
  screen.fill(platform::Rect{}, '.', 0x1E);
  screen.cursor() = platform::Cursor{17, 42, true, 0, 13};
  return screen;
}

// In UTF-8 the ü takes two bytes, so this string has 67 bytes. It comes to 66 characters once it
// is converted to code page 437, where each takes one byte.
const std::string kText66 = "Zahnarzt Dr. Müller, Kontrolle und Zahnstein entfernen, Praxis 2OG";

// The ten digits stand for the 15th of March 1995 at 10:15, and the text follows them without a
// gap.
reminder::AlarmWindow appointment_window() { return {true, "9503151015" + platform::utf8_to_cp437(kText66) + "\n"}; }

// b is the untouched background, w the window and s its shadow.
const std::map<char, std::uint8_t> kLegend = {{'b', 0x1E}, {'w', 0x70}, {'s', 0x00}};
// Screen rows 4 to 11. The shadow starts one row lower and two columns further right than the
// window, so the last two cells beside the top edge and the first two below the bottom edge keep
// their old colours.
const std::vector<std::string> kWindowAttrs = {
    // clang-format off
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwbbb",
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssb",
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssb",
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssb",
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssb",
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssb",
    "bbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssb",
    "bbbbsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssb",
    // clang-format on
};

TEST(Alarm, AppointmentWindowWithA66CharacterTextOverTheScreen) {
  platform::Screen screen = dotted_screen();
  WatchedTerminal terminal;
  WatchingSpeaker speaker(terminal);
  terminal.inner.push_key(platform::keys::kEnter);
  reminder::run_alarm(screen, terminal, speaker, appointment_window(), 10, 15);
  ASSERT_TRUE(terminal.shown_at_wait);
  const platform::Screen& shown = *terminal.shown_at_wait;
  // The rows begin at screen row 3, one above the window. The text starts in column 6, so 66
  // characters reach column 71 and leave four blanks before the frame in column 76.
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(shown, 3,
                                 {
                                     // clang-format off
      "................................................................................",
      "..┌─────────────────────────────────────────────────────────────────────────┐...",
      "..│                                                                         │  .",
      "..│                           Es ist jetzt 10:15 Uhr!                       │  .",
      "..│   Kalendereintragung:                                                   │  .",
      "..│   Zahnarzt Dr. Müller, Kontrolle und Zahnstein entfernen, Praxis 2OG    │  .",
      "..│                                                                         │  .",
      "..└─────────────────────────────────────────────────────────────────────────┘  .",
      "....                                                                           .",
      "................................................................................",
                                     // clang-format on
                                 }));
  EXPECT_TRUE(testsupport::ScreenAttrsAre(shown, 4, kWindowAttrs, kLegend));
  EXPECT_FALSE(shown.cursor().visible);
}

TEST(Alarm, TimeModeWindowShowsThePromptAndNoText) {
  platform::Screen screen = dotted_screen();
  WatchedTerminal terminal;
  WatchingSpeaker speaker(terminal);
  terminal.inner.push_key(platform::keys::kEnter);
  reminder::run_alarm(screen, terminal, speaker, reminder::AlarmWindow{false, ""}, 7, 5);
  ASSERT_TRUE(terminal.shown_at_wait);
  // Compared from row 5 on: the time line stands in row 6 as in the other mode, and the prompt in
  // row 8. Hour and minute below ten get a leading zero.
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(*terminal.shown_at_wait, 5,
                                 {
                                     // clang-format off
      "..│                                                                         │  .",
      "..│                           Es ist jetzt 07:05 Uhr!                       │  .",
      "..│                                                                         │  .",
      "..│                           Weiter mit [Return] ...                       │  .",
      "..│                                                                         │  .",
                                     // clang-format on
                                 }));
}

TEST(Alarm, FirstToneBeforeTheWindowAndTheOtherSevenAfterIt) {
  platform::Screen screen = dotted_screen();
  WatchedTerminal terminal;
  WatchingSpeaker speaker(terminal);
  terminal.inner.push_key(platform::keys::kEnter);
  reminder::run_alarm(screen, terminal, speaker, appointment_window(), 10, 15);
  EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{1331, 2662, 3993, 1331, 2662, 3993, 2662, 1331}));
  // One screen is presented between the first tone and the second and none during the rest, so the
  // window is complete before the melody goes on.
  EXPECT_EQ(speaker.presents_before, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(Alarm, AnyKeyEndsItAndEveryCellAndTheCursorComeBack) {
  for (const platform::keys::Key key : {platform::keys::kEsc, platform::keys::from_char('x'), platform::keys::kF1}) {
    const platform::Screen before = dotted_screen();
    platform::Screen screen = before;
    WatchedTerminal terminal;
    WatchingSpeaker speaker(terminal);
    // Three idle seconds come first, so a poll that returns without a key must not end the alarm.
    terminal.inner.push_idle(3000);
    terminal.inner.push_key(key);
    terminal.inner.push_key(platform::keys::kEnter);
    reminder::run_alarm(screen, terminal, speaker, appointment_window(), 10, 15);
    EXPECT_EQ(screen, before) << "key " << key;
    // The caller's screen and the terminal must agree: putting the cells back in memory is not
    // enough, they have to be presented again.
    EXPECT_EQ(terminal.inner.shown(), before) << "key " << key;
    EXPECT_EQ(terminal.inner.shown().cursor(), before.cursor());
    // The key is taken: the next one is still waiting for the program underneath.
    EXPECT_FALSE(terminal.inner.script_done());
  }
}

TEST(Alarm, AClosedTerminalEndsTheWait) {
  platform::Screen screen = dotted_screen();
  WatchedTerminal terminal;
  WatchingSpeaker speaker(terminal);
  terminal.inner.push_event(platform::InputEvent{platform::InputEvent::Kind::hangup, 0, {}});
  reminder::run_alarm(screen, terminal, speaker, appointment_window(), 10, 15);
  // The cells are put back even though nobody can see them any more, so the caller's screen is the
  // same after either ending.
  EXPECT_EQ(screen, dotted_screen());
}

TEST(Alarm, InAPopUpTheWindowStandsAtTheSameCellsRelativeToThePopUp) {
  const reminder::AlarmWindow window = appointment_window();
  platform::Screen full = dotted_screen();
  reminder::draw_alarm_window(full, window, 10, 15);
  platform::Screen popup;
  popup.fill(platform::Rect{}, '.', 0x1E);
  reminder::draw_alarm_window(popup, window, 10, 15, reminder::Origin{4, 2});
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 77; ++col) {
      // The origin is subtracted from the full-screen position: the frame's corner at row 4,
      // column 2 lands at 0, 0, and the time line moves from row 6 to row 2. The free corners
      // compare equal because both screens were filled with the same dots.
      EXPECT_EQ(popup.at(row, col), full.at(row + 4, col + 2)) << "pop-up row " << row << " column " << col;
    }
  }
  // Nothing is drawn outside the pop-up's 77 x 8 cells.
  for (int col = 0; col < 80; ++col) EXPECT_EQ(popup.at(8, col).ch, '.');
  for (int row = 0; row < 8; ++row) EXPECT_EQ(popup.at(row, 77).ch, '.');
}

}  // namespace
