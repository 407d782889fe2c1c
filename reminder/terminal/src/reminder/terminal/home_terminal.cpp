#include "reminder/terminal/home_terminal.hpp"

#include <unistd.h>

#include "platform/files/unique_fd.hpp"
#include "reminder/terminal/shell_borrow.hpp"
#include "reminder/terminal/tmux_popup.hpp"

namespace reminder::terminal {

PosixHomeTerminal::PosixHomeTerminal() : tmux_(std::make_unique<TmuxPopups>()) {}

PosixHomeTerminal::~PosixHomeTerminal() = default;

bool PosixHomeTerminal::in_tmux() const { return tmux_->in_tmux(); }

HomeTerminal::Popup PosixHomeTerminal::popup(const PopupRequest& request, const PopupCommandFor& command) {
  return tmux_->popup(request, command);
}

HomeTerminal::Owner PosixHomeTerminal::owner() { return terminal_owner(); }

HomeTerminal::Borrow PosixHomeTerminal::take_over(const std::function<void()>& use) { return borrow_from_shell(use); }

void PosixHomeTerminal::ring_bell() {
  const platform::UniqueFd tty = open_controlling_terminal();
  if (tty.valid()) [[maybe_unused]]
    const ssize_t n = write(tty.get(), "\a", 1);
}

}  // namespace reminder::terminal
