#pragma once
// The terminal a resident copy was started from, through which it shows itself later over
// whatever runs there: a tmux pop-up, or the plain terminal borrowed while the shell waits at
// its prompt.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace platform {

// The terminal a resident copy was started from, reached again from the background.
class HomeTerminal {
 public:
  virtual ~HomeTerminal() = default;

  enum class Owner { shell, other_program, gone };

  enum class Popup { shown, not_shown, failed, no_server };

  // How a try to borrow the terminal ended: lent (use has run), busy (the shell did not own it
  // or had just started a program: another try may work) or resumed (something that watches
  // the shell let it run on at once, as terminal wrappers do: every further try would stop
  // the shell again for nothing).
  enum class Borrow { lent, busy, resumed };

  // Whether the copy was started inside tmux.
  virtual bool in_tmux() const = 0;
  // Runs argv (with the extra NAME=VALUE environment) in a borderless tmux pop-up over the
  // area of the screen of the most recently active client and waits until it closes: shown
  // when it ran and ended with exit code 0, failed when it did not; not_shown at once when no
  // client of at least min_width columns is attached; no_server when the tmux server has gone.
  // Both lists stand on tmux's command line, which every user of the machine can read.
  virtual Popup popup(const Rect& area, int min_width, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env) = 0;
  // Who has the terminal now: the shell at its prompt, a program started from it, or nobody
  // (the terminal was closed).
  virtual Owner owner() = 0;
  // Borrows the terminal while the shell owns it: stops the shell, takes the terminal's
  // foreground, runs use with standard input and output on the terminal, then gives all back
  // and lets the shell go on. use is not called when the shell does not own the terminal or
  // does not stay stopped (a running shell would read the key and end on the error). Should
  // the copy end meanwhile in any way, the terminal goes back to the shell and the shell runs.
  virtual Borrow take_over(const std::function<void()>& use) = 0;
  // Rings the bell of this terminal: in tmux that of the pane, where tmux's bell and activity
  // settings show it.
  virtual void ring_bell() = 0;
};

// The tmux command that shows argv in a pop-up over area on the named client.
std::vector<std::string> tmux_popup_command(const std::string& socket, const std::string& client, const Rect& area,
                                            const std::vector<std::string>& argv,
                                            const std::vector<std::string>& env);

// The home terminal of this process: the controlling terminal and $TMUX as they are now.
class PosixHomeTerminal final : public HomeTerminal {
 public:
  PosixHomeTerminal();
  bool in_tmux() const override { return !tmux_socket_.empty(); }
  Popup popup(const Rect& area, int min_width, const std::vector<std::string>& argv,
              const std::vector<std::string>& env) override;
  Owner owner() override;
  Borrow take_over(const std::function<void()>& use) override;
  void ring_bell() override;

 private:
  // The name of the most recently active client, if it is wide enough; nullopt for none, and
  // server_gone set when tmux does not answer.
  std::optional<std::string> active_client(int min_width, bool& server_gone);

  std::string tmux_socket_;
};

}  // namespace platform
