#pragma once
// The calculator's screen: background, title and status line, the display with its number
// lines and the key pad, and the hit test that turns a screen cell into a key code.
// Screen rows and columns count from 0; the calculator's top row and left column place the
// display frame and the key pad, everything else is fixed on the 80 x 25 screen.

#include <string_view>

#include "calculator/engine.hpp"
#include "platform/pc/display.hpp"

namespace calculator {

inline constexpr std::string_view kProgramName = "Zifro Junior";
inline constexpr std::string_view kVersion = "1.0";

// The fields of the status line (row 24) that a left click acts on.
enum class StatusField { none, shareware, angle_mode, help, colour };

// Background, title line and status line.
void start_screen(platform::Display& display, const Calculator& calc);
// Shadows, display frame and key pad.
void draw(platform::Display& display, const Calculator& calc);
// Status line of the angle mode, register X on the lower and Y on the upper number line.
void redisplay(platform::Display& display, const Calculator& calc);
// Both number lines blanked, with 0 on the lower one.
void clear_number_lines(platform::Display& display, const Calculator& calc);
// The three-character indicator of the last operation.
void show_indicator(platform::Display& display, const Calculator& calc);

// The key under a screen cell, kNoKey for frame lines, separator rows and everything else.
int key_at(const Calculator& calc, int row, int col);
// The status-line field under a column of row 24.
StatusField status_field_at(int col);

}  // namespace calculator
