#pragma once
// The kit's context: the 80 x 25 screen, the window stack, the keyboard state (typed keys, hot
// keys, idle function), help and mouse state, the black-and-white attribute mapping and the
// last error. One Desk per program run; every kit operation takes it as its first
// argument, so nothing of the kit is global.
//
// Rows and columns count from 0. Screen positions are absolute; window operations are relative
// to the inside of the active (topmost) window, that is inside its border when it has one.
//
// Attributes are PC text attributes (background * 16 + foreground, bit 7 blink). The kit keeps
// the attributes callers give it and maps them through the attribute map only when it writes a
// cell, so the black-and-white mode applies to every attribute just before it reaches the screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/error.hpp"
#include "platform/clock.hpp"
#include "platform/keys.hpp"
#include "platform/screen.hpp"
#include "platform/speaker.hpp"
#include "platform/terminal.hpp"

namespace kit {

class Desk;

using Key = platform::keys::Key;
// A rectangle of screen cells, edges included: {.top = 8, .left = 5, .bottom = 13, .right = 75}.
using Rect = platform::Rect;

// The two attributes of a window: its inside (clearing, scrolling, output) and its border.
struct Colors {
  std::uint8_t window = 0x07;
  std::uint8_t border = 0x07;
  // Inside and border in the same attribute.
  static constexpr Colors same(std::uint8_t attr) { return {attr, attr}; }
};

// Maps an attribute just before a cell is written (the black-and-white mode); empty: identity.
using AttrMap = std::function<std::uint8_t(std::uint8_t)>;
// Runs again and again while the kit waits for a key (the main screen's clock); returns how
// many milliseconds the wait may sleep before it runs again, unless input comes first.
using IdleFunction = std::function<int()>;
// The key source of a form: called whenever the form needs a key (see form.hpp).
using KeyFunction = std::function<Key(Desk&)>;

struct HotKey {
  Key key = 0;
  std::function<void()> function;
};
using HotKeyList = std::vector<HotKey>;

// A key code no keyboard sends: what get_key returns for a left click while a menu or form
// handles clicks itself (Desk::mouse().clicks_wanted > 0); the cell is in MouseState::click_row/col.
inline constexpr Key kMouseClick = 0xFFFE;

// Border styles; the numbers are the box types callers pass.
enum class Box : int {
  single = 0,       // ┌─┐ │ └─┘
  double_line = 1,  // ╔═╗ ║ ╚═╝
  double_top = 2,   // ╒═╕ │ ╘═╛
  double_side = 3,  // ╓─╖ ║ ╙─╜
  none = 5,         // no border: the inside is the whole rectangle
};

// Where open_centred moves a window: to the screen's centre across, down or both.
enum class Centre { none = 0, across = 1, down = 2, both = 3 };

// Where a title stands on the top border.
enum class TitlePlace { left = 1, centred = 2 };

// The border a border text is written on.
enum class Border { top = 0, bottom = 1 };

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

// Colours of the help window, in the order the calendar hands them over.
struct HelpColors {
  std::uint8_t border = 0x17;
  std::uint8_t heading = 0x1B;
  std::uint8_t text = 0x17;
  std::uint8_t emphasis = 0x1F;  // text between ~ marks
  std::uint8_t bar = 0x4F;       // the key hints on the bottom border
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

class Desk {
 public:
  Desk(platform::Terminal& terminal, platform::Clock& clock, platform::Speaker& speaker);
  ~Desk() = default;
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  platform::Screen& screen() { return screen_; }
  const platform::Screen& screen() const { return screen_; }
  platform::Terminal& terminal() { return terminal_; }
  platform::Clock& clock() { return clock_; }
  platform::Speaker& speaker() { return speaker_; }

  // Black-and-white mode: the program sets its mapping here (empty map: colours as given).
  void set_attr_map(AttrMap map) { attr_map_ = std::move(map); }
  std::uint8_t map_attr(std::uint8_t attr) const { return attr_map_ ? attr_map_(attr) : attr; }
  // BIOS output mode: accepted; this platform draws the same way with it.
  void set_bios_output(bool on) { bios_output_ = on; }
  bool bios_output() const { return bios_output_; }

  // Writes one cell through the attribute map; positions off the screen are ignored.
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Gives a cell a new (mapped) attribute and keeps its character.
  void recolor(int row, int col, std::uint8_t attr);

  // The kit's last failure; Error::none after none.
  Error last_error() const { return last_error_; }
  void set_error(Error error) { last_error_ = error; }
  // Sets the error and returns false, for one-line failure returns.
  bool fail(Error error) {
    set_error(error);
    return false;
  }

  // The window stack, oldest first; active() is the topmost window or null.
  std::vector<Window>& windows() { return windows_; }
  Window* active() { return windows_.empty() ? nullptr : &windows_.back(); }

  // The character a window's inside is filled with when it opens or is cleared (blank; the
  // main screen's background uses 0xB0 for one window and sets the blank back).
  std::uint8_t fill_char() const { return fill_char_; }
  void set_fill_char(std::uint8_t ch) { fill_char_ = ch; }

  // Puts the hardware cursor where the active window's output cursor stands.
  void sync_cursor();
  // Shows the screen on the terminal (the kit does this before every wait for a key).
  void present();

  KeyState& keys() { return keys_; }
  HelpState& help() { return help_; }
  MouseState& mouse() { return mouse_; }

 private:
  platform::Terminal& terminal_;
  platform::Clock& clock_;
  platform::Speaker& speaker_;
  platform::Screen screen_;
  AttrMap attr_map_;
  bool bios_output_ = false;
  Error last_error_ = Error::none;
  std::vector<Window> windows_;
  std::uint8_t fill_char_ = ' ';
  KeyState keys_;
  HelpState help_;
  MouseState mouse_;
};

}  // namespace kit
