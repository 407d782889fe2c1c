#pragma once
// The kit's context: the 80 x 25 screen, the window stack, the keyboard state (typed keys, hot
// keys, idle function), help and mouse state, the black-and-white attribute mapping and the
// last error. One Desk per program run; every kit operation takes it as its first
// argument, so nothing of the kit is global. The state itself stays inside the kit
// (kit/desk_state.hpp): programs change it only through the kit's operations, so the kit can
// change inside without a program noticing.
//
// Rows and columns count from 0. Screen positions are absolute; window operations are relative
// to the inside of the active (topmost) window, that is inside its border when it has one.
//
// Attributes are PC text attributes (background * 16 + foreground, bit 7 blink). The kit keeps
// the attributes callers give it and maps them through the attribute map only when it writes a
// cell, so the black-and-white mode applies to every attribute just before it reaches the screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/error.hpp"
#include "platform/pc/clock.hpp"
#include "platform/pc/keys.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/speaker.hpp"

namespace platform {
class Terminal;
}  // namespace platform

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
// handles clicks itself (inside a ClickScope), which then reads the cell clicked.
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

// Colours of the help window, in the order the calendar hands them over.
struct HelpColors {
  std::uint8_t border = 0x17;
  std::uint8_t heading = 0x1B;
  std::uint8_t text = 0x17;
  std::uint8_t emphasis = 0x1F;  // text between ~ marks
  std::uint8_t bar = 0x4F;       // the key hints on the bottom border
};

// The state behind a Desk, kept inside the kit (kit/desk_state.hpp).
struct DeskState;

class Desk {
 public:
  Desk(platform::Terminal& terminal, platform::Clock& clock, platform::Speaker& speaker);
  ~Desk();
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  // The screen as the kit has drawn it: what the next present shows.
  const platform::Screen& screen() const;
  // The program's clock and speaker, lent to the desk for as long as it lives.
  platform::Clock& clock();
  platform::Speaker& speaker();

  // Black-and-white mode: the program sets its mapping here (empty map: colours as given).
  void set_attr_map(AttrMap map);
  std::uint8_t map_attr(std::uint8_t attr) const;
  // BIOS output mode: accepted; this platform draws the same way with it.
  void set_bios_output(bool on);
  bool bios_output() const;

  // Writes one cell through the attribute map; positions off the screen are ignored.
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Gives a cell a new (mapped) attribute and keeps its character.
  void recolor(int row, int col, std::uint8_t attr);

  // The kit's last failure; Error::none after none.
  Error last_error() const;
  void set_error(Error error);
  // Sets the error and returns false, for one-line failure returns.
  bool fail(Error error) {
    set_error(error);
    return false;
  }

  // The character a window's inside is filled with when it opens or is cleared (blank; the
  // main screen's background uses 0xB0 for one window and sets the blank back).
  std::uint8_t fill_char() const;
  void set_fill_char(std::uint8_t ch);

  // Shows the screen on the terminal, the cursor where the active window's output cursor
  // stands (the kit does this before every wait for a key).
  void present();
  // Shows the screen with the cursor where it stands: the last picture of a program that
  // has put the screen of before it back, whatever window the kit still holds.
  void present_as_is();

 private:
  friend DeskState& inner(Desk& desk);
  friend const DeskState& inner(const Desk& desk);
  std::unique_ptr<DeskState> state_;
};

}  // namespace kit
