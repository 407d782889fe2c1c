// Refreshing every so many ticks, before, across and after midnight.

#include "platform/pc/tick_timer.hpp"

#include <gtest/gtest.h>

namespace {

using platform::kTicksPerDay;
using platform::ManualClock;
using platform::TickTimer;

TEST(TicksBetween, CountsAroundMidnight) {
  EXPECT_EQ(platform::ticks_between(100, 118), 18u);
  EXPECT_EQ(platform::ticks_between(kTicksPerDay - 5, 13), 18u);
  EXPECT_EQ(platform::ticks_between(500, 500), 0u);
  EXPECT_EQ(platform::ticks_between(500, 499), kTicksPerDay - 1);
}

TEST(TickTimer, KeepsRefreshingOncePerSecondAcrossMidnight) {
  ManualClock clock({1995, 3, 14, 23, 59, 50, 0});
  TickTimer timer(18);
  int refreshes = 0;
  // Twenty seconds in steps of 55 ms, as an idle loop polls.
  for (int step = 0; step < 20000 / 55; ++step) {
    if (timer.due(clock.ticks())) ++refreshes;
    clock.advance_ms(55);
  }
  EXPECT_EQ(clock.now().day, 15);
  EXPECT_GE(refreshes, 19);
  EXPECT_LE(refreshes, 21);
}

TEST(TickTimer, SleepingForTheTicksLeftWakesWhenItIsDueAcrossMidnight) {
  // The tick count of a day ends a few ticks short of a whole one, so the wake after midnight
  // may come a little early once; no other wake is in vain.
  ManualClock clock({1995, 3, 14, 23, 59, 50, 0});
  TickTimer timer(19);
  int wakes = 0;
  int refreshes = 0;
  while (clock.now().day == 14 || clock.now().second < 10) {
    ++wakes;
    if (timer.due(clock.ticks())) ++refreshes;
    clock.advance_ms(platform::ms_of_ticks(timer.ticks_left(clock.ticks())));
  }
  EXPECT_EQ(refreshes, 20);  // at once, then every 19 of the 364 ticks of 20 s
  EXPECT_LE(wakes, refreshes + 1);
}

TEST(TickTimer, ComesDueAtOnceFirstAndAfterTheClockWasSetBack) {
  TickTimer timer(18);
  EXPECT_TRUE(timer.due(1000));
  EXPECT_FALSE(timer.due(1010));
  EXPECT_TRUE(timer.due(1018));
  EXPECT_TRUE(timer.due(200));  // set back by an hour: no wait for the hour to come round again
  timer.restart(300);
  EXPECT_FALSE(timer.due(310));
}

}  // namespace
