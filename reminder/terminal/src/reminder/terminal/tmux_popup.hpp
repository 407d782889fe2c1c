#pragma once
// The tmux server of the pane a resident copy was started in, and what it shows there for the
// copy: a pop-up over the pane, a window of its own, or a message on the status line. Every
// tmux command of the reminder is given here.

#include <optional>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"
#include "reminder/terminal/home_terminal.hpp"
#include "reminder/terminal/tmux_view.hpp"

namespace reminder::terminal {

// Whether tmux runs the process in one of its panes.
bool is_pane_shell(int pid);

// The tmux command that shows argv in a pop-up over area, given in client cells, on the named
// client.
std::vector<std::string> tmux_popup_command(const std::string& socket, const std::string& client,
                                            const platform::Rect& area, const std::vector<std::string>& argv,
                                            const std::vector<std::string>& env);

// The server and the pane from $TMUX and $TMUX_PANE as they are now. A tmux pane whose
// environment has lost $TMUX is found through the server that runs the session's leader: the
// pane whose terminal is the controlling terminal.
class TmuxPopups {
 public:
  TmuxPopups();

  // Whether the copy was started inside tmux.
  bool in_tmux() const { return !tmux_socket_.empty() || tmux_server_ > 0; }
  // HomeTerminal::popup inside tmux.
  HomeTerminal::Popup popup(const HomeTerminal::PopupRequest& request, const HomeTerminal::PopupCommandFor& command);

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
  HomeTerminal::Popup in_popup_on_session(const Client& first, const HomeTerminal::PopupRequest& request,
                                          const HomeTerminal::PopupCommandFor& command);
  HomeTerminal::Popup in_popup(const Client& client, const HomeTerminal::PopupRequest& request,
                               const HomeTerminal::PopupCommandFor& command);
  HomeTerminal::Popup in_own_window(const Client& client, const HomeTerminal::PopupCommandFor& command);
  // Waits until the window (by id) has gone; closes it when its command has ended.
  void wait_for_window_end(const std::string& window);
  HomeTerminal::Popup on_status_line(const Client& client, const std::string& message);
  int tmux(std::vector<std::string> args, std::string* output = nullptr);
  void find_pane_of_terminal();

  std::string tmux_socket_;
  std::string home_pane_;
  // Without $TMUX: the tmux server whose pane runs the session, when it does.
  int tmux_server_ = 0;
  std::optional<bool> has_popups_;
};

}  // namespace reminder::terminal
