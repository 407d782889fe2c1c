#pragma once
// The calculator's full-screen run: the check for a mouse, the screen, the loop of clicks and
// keys.

#include "platform/pc/speaker.hpp"
#include "platform/terminal/terminal.hpp"

namespace calculator {

inline constexpr std::uint16_t kNoMouseTones[] = {930, 1120};

// Runs the calculator until the right button or a key that ends it; 0 then, 1 when the
// terminal has no mouse (after the message box that says so).
int run_calculator(platform::Terminal& terminal, platform::Speaker& speaker);

}  // namespace calculator
