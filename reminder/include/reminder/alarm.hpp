#pragma once
// The alarm: tones, the framed window over the screen with the time and the appointment text
// (or the prompt), a key, and the screen exactly as before.
//
// Rows and columns count from 0 at the top left of the PC screen. A screen that shows only part
// of the PC screen (a pop-up) gives its own top left as the origin.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc/screen.hpp"
#include "platform/pc/speaker.hpp"
#include "platform/terminal/terminal.hpp"

namespace reminder {

// What the window shows besides the time.
struct AlarmWindow {
  bool appointment_mode = false;
  std::string line;  // appointment mode: the chosen appointment line as read (code page 437)
};

// The PC screen cell that a screen's row 0, column 0 shows.
struct Origin {
  int row = 0;
  int col = 0;
};

inline constexpr platform::Rect kShadowArea{5, 4, 11, 78};
inline constexpr platform::Rect kFrameArea{4, 2, 10, 76};
inline constexpr platform::Rect kInteriorArea{5, 3, 9, 75};
// Every cell the window and its shadow touch.
inline constexpr platform::Rect kAlarmArea{4, 2, 11, 78};

// The time line, with the hour and minute.
inline constexpr const char* kTimeLine = " Es ist jetzt %2.2i:%2.2i Uhr!";

inline constexpr std::uint16_t kFirstTone = 1331;
inline constexpr std::uint16_t kLaterTones[] = {2662, 3993, 1331, 2662, 3993, 2662, 1331};

// Draws shadow, frame, interior, time line and text or prompt.
void draw_alarm_window(platform::Screen& screen, const AlarmWindow& window, int hour, int minute, Origin origin = {});

// Sounds the whole tone sequence.
void sound_tones(platform::Speaker& speaker);

// Runs the alarm on the screen the terminal shows: hides the cursor, first tone, window, the
// other seven tones, waits for a key (or until the terminal hangs up or give_up says so),
// then puts back every cell and the cursor. True when a key ended it.
bool run_alarm(platform::Screen& screen, platform::Terminal& terminal, platform::Speaker& speaker,
               const AlarmWindow& window, int hour, int minute, const std::function<bool()>& give_up = {},
               Origin origin = {});

}  // namespace reminder
