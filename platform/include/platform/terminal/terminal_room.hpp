#pragma once
// Room for the PC screen in a terminal that is smaller than 80 x 25. A plain terminal may be
// asked to grow (the window operation "CSI 8 ; rows ; cols t", which terminals take or ignore)
// and is given its size back at the end; inside tmux or screen the window is not the program's
// to change. Where the room does not come, the notice says how to get it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TerminalSize {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

enum class TerminalHost { plain, tmux, screen };

// Where the terminal lives, from TERM, TMUX and STY (nullptr for a variable that is not set).
TerminalHost terminal_host(const char* term, const char* tmux, const char* sty);

// Whether the program may ask the terminal to grow: a plain terminal, unless KMX_RESIZE is off.
bool may_ask_for_room(TerminalHost host, const char* resize_setting);

// The size to ask for: 80 x 25 at least and never less than now in either direction; nothing
// when the screen fits already or the size is unknown.
std::optional<TerminalSize> room_to_ask_for(TerminalSize now);

// What the terminal shows while it is too small: paragraphs apart by line ends, the first the
// request to enlarge it, the rest how (asked: the program has asked the terminal to grow).
std::wstring_view too_small_notice(TerminalHost host, bool asked);

// The notice in lines of at most cols characters, broken at blanks (a word longer than a line
// is cut); a paragraph's leading blanks stay.
std::vector<std::wstring> notice_lines(std::wstring_view notice, int cols);

}  // namespace platform
