#pragma once
// The terminal a resident copy was started from, through which it shows itself later over
// whatever runs there: a tmux pop-up, or the plain terminal borrowed while the shell waits at
// its prompt.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"
#include "reminder/terminal/tmux_view.hpp"

namespace reminder::terminal {

// The terminal a resident copy was started from, reached again from the background.
class HomeTerminal {
 public:
  virtual ~HomeTerminal() = default;

  enum class Owner { shell, other_program, gone };

  enum class Popup { shown, announced, not_shown, failed, no_server, lost };

  // Where tmux shows the alarm run, and what the run needs to know of that place.
  struct PopupPlace {
    // A window of its own (tmux without pop-ups): the run shows the whole PC screen from the
    // window's top left.
    bool own_window = false;
    // Over the screen: for each see-through cell of the request, the terminal bytes of what
    // lies beneath it.
    std::vector<std::string> beneath;
  };
  struct PopupCommand {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // NAME=VALUE
  };
  struct PopupRequest {
    platform::Rect area;  // on the PC screen
    // Cells of the PC screen, inside area, that the run leaves as they are beneath.
    std::vector<CellPos> see_through;
    int min_width = 0;
    // The status-line message when tmux can show neither a pop-up nor a window (UTF-8).
    std::string message;
  };
  // The command for a place; nullopt when none can be made.
  using PopupCommandFor = std::function<std::optional<PopupCommand>(const PopupPlace&)>;

  // How a try to borrow the terminal ended: lent (use has run), busy (the shell did not own it
  // or had just started a program: another try may work), resumed (something that watches
  // the shell let it run on at once, as terminal wrappers do: every further try would stop
  // the shell again for nothing) or wrapped (the shell runs under a program that would pass
  // its stop on, a session recorder, say: the shell was not stopped, or it was and the
  // program that stopped in turn runs on again).
  enum class Borrow { lent, busy, resumed, wrapped };

  // Whether the copy was started inside tmux.
  virtual bool in_tmux() const = 0;
  // Shows the run that command makes in a borderless tmux pop-up over the request's area on
  // the most recently active client, the PC screen standing at the top left of the pane the
  // copy was started in when that pane shows a whole PC screen, else at the client's; waits
  // until it closes. A tmux that has no pop-ups gets a window of its own on the client's
  // session, selected for the run and the previous window selected again afterwards; failing
  // that, the message on the status line (announced). shown when the run ended with exit code
  // 0, failed when it did not; not_shown at once when no client of at least min_width columns
  // is attached; no_server when the tmux server has gone. When the client that shows the
  // pop-up detaches or quits before the run ends, the pop-up goes to the most recently active
  // other client of that session that is wide enough, with a new command; lost when there is
  // none. Command lines and environments given to tmux can be read by every user of the
  // machine.
  virtual Popup popup(const PopupRequest& request, const PopupCommandFor& command) = 0;
  // Who has the terminal now: the shell at its prompt, a program started from it, or nobody
  // (the terminal was closed).
  virtual Owner owner() = 0;
  // Borrows the terminal while the shell owns it: stops the shell, takes the terminal's
  // foreground, runs use with standard input and output on the terminal, then gives all back
  // and lets the shell go on. use is not called when the shell does not own the terminal or
  // does not stay stopped (a running shell would read the key and end on the error), and the
  // shell is not stopped at all where the stop would reach beyond it (tmux, a wrapper that is a
  // job of another terminal). Should the copy end meanwhile in any way, the terminal goes back
  // to the shell and the shell runs.
  virtual Borrow take_over(const std::function<void()>& use) = 0;
  // Rings the bell of this terminal: in tmux that of the pane, where tmux's bell and activity
  // settings show it.
  virtual void ring_bell() = 0;
};

class TmuxPopups;

// The home terminal of this process: the controlling terminal and tmux (see TmuxPopups) as they
// are now.
class PosixHomeTerminal final : public HomeTerminal {
 public:
  PosixHomeTerminal();
  ~PosixHomeTerminal() override;
  PosixHomeTerminal(const PosixHomeTerminal&) = delete;
  PosixHomeTerminal& operator=(const PosixHomeTerminal&) = delete;
  bool in_tmux() const override;
  Popup popup(const PopupRequest& request, const PopupCommandFor& command) override;
  Owner owner() override;
  Borrow take_over(const std::function<void()>& use) override;
  void ring_bell() override;

 private:
  std::unique_ptr<TmuxPopups> tmux_;
};

}  // namespace reminder::terminal
