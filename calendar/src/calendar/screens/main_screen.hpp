#pragma once
// The main screen of the full-screen calendar: the shaded background, the title row with the
// clock, the status line, the welcome box, the quit question, the version box and the end of
// the program.
//
// Rows and columns count from 0 on the 80 x 25 screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/command_line/startup.hpp"
#include "calendar/files/colors.hpp"
#include "calendar/screens/dialogs.hpp"
#include "kit/desk.hpp"
#include "kit/screen_copy.hpp"
#include "platform/pc/tick_timer.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

// The short line of the status line and of the welcome box.
inline constexpr std::string_view kNoticeLine = "Terminkalender für Linux"_cp437;

// The clock's refresh: it is due when more than 18 ticks (about a second) have passed.
inline constexpr std::uint32_t kClockTicks = 19;

// What the full-screen calendar keeps while it runs.
struct FullScreen {
  kit::Desk& desk;
  Session& session;
  kit::ScreenCopy dos_screen;
  bool clock_on = true;  // off while the DOS screen is shown
  platform::TickTimer clock_timer{kClockTicks};
  std::string clock_shown{};  // the time text last written; empty while the clock is off

  const ColorSet& colors() const { return session.settings.colors; }
  std::uint8_t color(ColorSlot slot) const { return colors().attribute(slot); }
};

// The printer name as the status line shows it, in code page 437: names of 15 characters or
// more as "..." and their last 11 characters (pure).
std::string printer_field(std::string_view printer);

// Redraws the status line (row 24): notice, printer name, how to quit.
void draw_status_line(FullScreen& screen);

// The background, the title row, the bottom row and the calendar window, which stays open.
void draw_main_screen(FullScreen& screen);

// The idle function: writes the time at row 0, column 71 every 19 ticks (about a second) and
// also whenever the second it shows would change, so that no second is skipped; returns the
// milliseconds until one or the other is due.
int clock_tick(FullScreen& screen);

// The welcome box over the main screen until a key comes.
void welcome_box(FullScreen& screen);

// "Programm beenden?": J or Enter ends the program, N or Esc goes back to where it was asked.
void quit_confirmation(FullScreen& screen);

// The version box until a key comes.
void version_box(kit::Desk& desk);

// Puts the DOS screen back, removes the temporary file and ends the program with 0.
[[noreturn]] void program_end(FullScreen& screen);

}  // namespace calendar
