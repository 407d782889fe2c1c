#pragma once
// The terminal a resident copy was started from, through which it shows itself later over
// whatever runs there: a tmux pop-up, or the plain terminal borrowed while the shell waits at
// its prompt.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.hpp"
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

// The tmux command that shows argv in a pop-up over area, given in client cells, on the named
// client.
std::vector<std::string> tmux_popup_command(const std::string& socket, const std::string& client,
                                            const platform::Rect& area, const std::vector<std::string>& argv,
                                            const std::vector<std::string>& env);

// The home terminal of this process: the controlling terminal and $TMUX as they are now. A
// tmux pane whose environment has lost $TMUX is found through the server that runs the
// session's leader: the pane whose terminal is the controlling terminal.
class PosixHomeTerminal final : public HomeTerminal {
 public:
  PosixHomeTerminal();
  bool in_tmux() const override { return !tmux_socket_.empty() || tmux_server_ > 0; }
  Popup popup(const PopupRequest& request, const PopupCommandFor& command) override;
  Owner owner() override;
  Borrow take_over(const std::function<void()>& use) override;
  void ring_bell() override;

 private:
  struct Client;
  // The most recently active client (of the session with that id, if one is given), if it is
  // wide enough; nullopt for none, and server_gone set when tmux does not answer.
  std::optional<Client> active_client(int min_width, bool& server_gone, const std::string& session = {});
  // Whether the client is still attached to the server.
  bool attached(const Client& client);
  TmuxView view_of(const Client& client);
  std::vector<std::string> cells_beneath(const Client& client, const std::vector<CellPos>& cells);
  bool has_popups();
  // The pop-up on the client, and on the other clients of its session while they go away.
  Popup in_popup_on_session(const Client& first, const PopupRequest& request, const PopupCommandFor& command);
  Popup in_popup(const Client& client, const PopupRequest& request, const PopupCommandFor& command);
  Popup in_own_window(const Client& client, const PopupCommandFor& command);
  // Waits until the window (by id) has gone; closes it when its command has ended.
  void wait_for_window_end(const std::string& window);
  Popup on_status_line(const Client& client, const std::string& message);
  int tmux(std::vector<std::string> args, std::string* output = nullptr);
  void find_pane_of_terminal();

  std::string tmux_socket_;
  std::string home_pane_;
  // Without $TMUX: the tmux server whose pane runs the session, when it does.
  int tmux_server_ = 0;
  std::optional<bool> has_popups_;
};

}  // namespace reminder::terminal
