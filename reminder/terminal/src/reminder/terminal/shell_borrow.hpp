#pragma once
// The shell's job control, used to borrow the terminal from a shell that waits at its prompt:
// the shell is stopped, the terminal's foreground taken and given back, and the shell let go on.
// A guard process gives all back should the copy end meanwhile, however it ends.

#include <functional>

#include "platform/files/unique_fd.hpp"
#include "reminder/terminal/home_terminal.hpp"

namespace reminder::terminal {

// The controlling terminal, opened anew; invalid when there is none.
platform::UniqueFd open_controlling_terminal();

// HomeTerminal::owner for the controlling terminal.
HomeTerminal::Owner terminal_owner();

// HomeTerminal::take_over for the controlling terminal.
HomeTerminal::Borrow borrow_from_shell(const std::function<void()>& use);

}  // namespace reminder::terminal
