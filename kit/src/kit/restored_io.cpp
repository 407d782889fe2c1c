#include "kit/restored_io.hpp"

#include "kit/desk_state.hpp"

namespace kit {

void ShellTerminal::write_text(std::string_view utf8) { terminal_.write_text(utf8); }

void ShellTerminal::wait_any_key() { terminal_.wait_any_key(); }

void with_restored_io(Desk& desk, const std::function<void(ShellTerminal&)>& function) {
  platform::Terminal& terminal = inner(desk).terminal;
  ShellTerminal shell(terminal);
  terminal.suspend();
  function(shell);
  terminal.resume();
}

}  // namespace kit
