// Input while the terminal is too small: dropped, with a bell at most once a second.

#include "platform/terminal/too_small.hpp"

#include <gtest/gtest.h>

namespace {

using platform::InputEvent;
using platform::MouseReport;
using Verdict = platform::TooSmallInput::Verdict;

TEST(TooSmallInput, KeysAndPressesRingOnceASecondReleasesAreSilentResizesPass) {
  struct Step {
    InputEvent event;
    long long at_ms;
    Verdict verdict;
  };
  const InputEvent key = InputEvent::of_key(platform::keys::kEsc);
  const Step steps[] = {
      {key, 5000, Verdict::drop_with_bell},
      {key, 5999, Verdict::drop},
      {InputEvent::of_mouse(MouseReport{8, 8, 1}), 6000, Verdict::drop_with_bell},
      {InputEvent::of_mouse(MouseReport{8, 8, 0}), 8000, Verdict::drop},  // a release rings not
      {{InputEvent::Kind::resize, 0, {}}, 8000, Verdict::pass},
      {{InputEvent::Kind::hangup, 0, {}}, 8000, Verdict::pass},
      {key, 8000, Verdict::drop_with_bell},
      {key, 100, Verdict::drop_with_bell},  // after midnight (or a clock set back)
  };
  platform::TooSmallInput input;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at_ms);
    EXPECT_EQ(input.judge(step.event, step.at_ms), step.verdict);
  }
}

}  // namespace
