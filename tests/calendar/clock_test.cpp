// The clock in the title row, followed through a whole minute of a running clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_format.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

namespace keys = platform::keys;

class Clock : public screentest::FullScreenTest {
 protected:
  // The times the title row showed, each once for as long as it stood there.
  std::vector<std::string> times_shown_over(int ms) {
    std::vector<std::string> shown;
    terminal.on_present([&shown](const platform::Screen& screen) {
      std::string text;
      for (int col = 71; col < 79; ++col) text += static_cast<char>(screen.at(0, col).ch);
      if (shown.empty() || shown.back() != text) shown.push_back(text);
    });
    terminal.set_idle_limit(1);
    keys({keys::kEnter});
    terminal.push_idle(ms);
    (void)screen_when_waiting();
    return shown;
  }
};

// Ticks do not fall on the second's boundary; wherever in its second the program starts, each
// second of the minute comes once and in order.
TEST_F(Clock, ShowsEverySecondOfAMinuteOnce) {
  for (const int start_ms : {0, 1, 500, 999}) {
    SCOPED_TRACE(start_ms);
    clock.set({1995, 3, 15, 10, 30, 0, start_ms});
    start_over(&clock);
    const std::vector<std::string> shown = times_shown_over(60'000);
    std::vector<std::string> expected;
    for (int second = 0; second < 60; ++second) expected.push_back(platform::format("10:30:%02d", second));
    expected.emplace_back("10:31:00");
    // The wait after the script may let the clock run on into the next second.
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + static_cast<long>(expected.size())), expected);
  }
}

}  // namespace
