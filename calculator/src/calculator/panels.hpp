#pragma once
// The help and information panels over the calculator. Each saves the whole screen, draws
// itself, waits for a click with any button and puts every cell back as it was.

#include "calculator/clicks.hpp"
#include "calculator/engine.hpp"
#include "platform/pc/display.hpp"

namespace calculator {

// The help text in a red double-line box until a click.
void help_panel(platform::Display& display, const Calculator& calc, ClickWaiter& clicks);
// The notes on passing the program on, in a magenta double-line box until a click.
void information_panel(platform::Display& display, const Calculator& calc, ClickWaiter& clicks);

}  // namespace calculator
