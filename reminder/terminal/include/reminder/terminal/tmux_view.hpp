#pragma once
// What a tmux client shows, as far as a pop-up over it depends on it: where the PC screen
// stands on the client, what tmux's captures of panes say about single cells, and texts handed
// to tmux's command parser.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/screen.hpp"

namespace reminder::terminal {

using platform::CellPos;

// The client and the pane the resident copy was started in, as tmux reports them. Rows and
// columns of the pane count within its window; the window starts below any status lines at
// the top of the client.
struct TmuxView {
  int client_width = 0;
  int client_height = 0;
  int status_rows_on_top = 0;
  bool pane_shown = false;  // the pane is in the client's current window and not hidden by a zoom
  int pane_top = 0;
  int pane_left = 0;
  int pane_width = 0;
  int pane_height = 0;
};

// The client cell that shows the PC screen's top left corner: the pane's own top left when the
// pane is shown and holds a whole PC screen within the client, otherwise the client's.
CellPos pc_screen_origin(const TmuxView& view);

// The status lines at the top of the client for the values of the options status and
// status-position.
int status_rows_on_top(std::string_view status, std::string_view position);

// The terminal bytes that draw column col of one line of `capture-pane -e` with its colours,
// from the default colours on: every colour change before the cell, as tmux gave it, and its
// character (a blank past the line's end). Nothing but colour changes and printable
// characters comes through.
std::string captured_cell(std::string_view line, int col);

// text as one argument of a tmux command file, double-quoted, with nothing in it expanded
// (neither as a variable nor as a format).
std::string tmux_literal(std::string_view text);

// The number at the start of text, if it begins with one.
std::optional<int> leading_int(std::string_view text);

// The pieces of a tmux listing between the separators (lines between line ends, fields between
// tabs). A separator at the very end starts no further piece; an empty text has none.
std::vector<std::string_view> listing_pieces(std::string_view text, char separator);

// How a window stands in a listing of "#{window_id} #{pane_dead}" lines: gone when its id is not
// listed (tmux answers a lookup of a window that has gone with an empty report, not an error),
// ended when its pane is kept after its command ended (remain-on-exit), else running.
enum class ListedWindow { running, ended, gone };
ListedWindow listed_window(std::string_view listing, std::string_view window_id);

// The blank-separated values of a tmux report, read from the front one after another.
class ReportReader {
 public:
  explicit ReportReader(std::string_view text) : rest_(text) {}
  // The next word; false when there is none.
  bool word(std::string& into);
  // The decimal number (with a sign, if any) at the start of the next word; what follows it in
  // the word is the next value. False, and into unchanged, when the word starts otherwise.
  bool number(int& into);

 private:
  void skip_blanks();
  std::string_view rest_;
};

}  // namespace reminder::terminal
