#pragma once
// Inside the kit: the state a Desk keeps and the terminal it shows it on. Only the kit's own
// files include this header, and tests that set a screen up or look behind the kit's
// operations; programs use those operations instead.
//
// Rows and columns count from 0 on the screen, as in desk.hpp.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "kit/desk.hpp"
#include "platform/terminal/terminal.hpp"

namespace kit {

// One open window. The kit keeps what lay beneath it (and beneath its shadow) to put it back
// when the window closes.
struct Window {
  platform::Rect frame;  // on the screen, border included
  Box box = Box::single;
  std::uint8_t border_attr = 0x07;
  std::uint8_t text_attr = 0x07;  // the window's own attribute: clearing, scrolling
  std::uint8_t attr = 0x07;       // output attribute: set by text attribute and ESC "A"
  int row = 0;                    // output cursor inside the window
  int col = 0;                    // may equal the inside width: the next character wraps
  std::vector<platform::Cell> under;
  struct ShadowCell {
    int row, col;
    platform::Cell cell;
  };
  std::vector<ShadowCell> shadow_under;  // empty: no shadow

  bool bordered() const { return box != Box::none; }
  platform::Rect inside() const;
};

struct HelpState {
  bool defined = false;
  std::string file;  // help file path, read afresh at each help call
  Key key = platform::keys::kF1;
  HelpColors colors;
  std::string title;  // empty: the category's own title is shown
  TitlePlace title_place = TitlePlace::centred;
  std::uint8_t title_attr = 0x1B;
  std::vector<int> stack;  // help categories; the last one is current
  bool showing = false;    // help does not open over itself
};

struct KeyState {
  std::deque<Key> typed;  // keys queued by type_keys, read before the terminal
  HotKeyList hot_keys;
  IdleFunction idle;
  std::vector<Key> claimed;         // keys a running form takes before the hot keys
  bool drop_pending_input = false;  // flushed: the next wait drops the terminal's input
  bool hung_up = false;             // the terminal went away: every wait returns Esc
};

struct MouseState {
  bool enabled = true;               // the kit's mouse handling (off without /M)
  int hidden = 0;                    // pointer hidden this many times (shown at 0)
  int clicks_wanted = 0;             // > 0: left clicks come as kMouseClick
  int buttons = 0;                   // buttons held after the last report
  int click_row = 0, click_col = 0;  // screen cell of the last kMouseClick
};

// Everything a Desk holds.
struct DeskState {
  DeskState(platform::Terminal& terminal_, platform::Clock& clock_, platform::Speaker& speaker_)
      : terminal(terminal_), clock(clock_), speaker(speaker_) {}

  platform::Terminal& terminal;
  platform::Clock& clock;
  platform::Speaker& speaker;
  platform::Screen screen;
  AttrMap attr_map;
  bool bios_output = false;
  Error last_error = Error::none;
  std::vector<Window> windows;  // oldest first
  std::uint8_t fill_char = ' ';
  KeyState keys;
  HelpState help;
  MouseState mouse;

  // The topmost window, or null.
  Window* active() { return windows.empty() ? nullptr : &windows.back(); }
  const Window* active() const { return windows.empty() ? nullptr : &windows.back(); }
  // Puts the hardware cursor where the active window's output cursor stands.
  void sync_cursor();
};

// The state behind a desk.
DeskState& inner(Desk& desk);
const DeskState& inner(const Desk& desk);

}  // namespace kit
