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
  // and lets the shell go on. False, without calling use, when the shell does not own it or
  // does not stay stopped (a tmux server continues its panes' stopped shells at once, and a
  // running shell would read the key and end on the error).
  virtual bool take_over(const std::function<void()>& use) = 0;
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
  bool take_over(const std::function<void()>& use) override;

 private:
  // The name of the most recently active client, if it is wide enough; nullopt for none, and
  // server_gone set when tmux does not answer.
  std::optional<std::string> active_client(int min_width, bool& server_gone);

  std::string tmux_socket_;
};

}  // namespace platform
