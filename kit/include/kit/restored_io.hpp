#pragma once
// Handing the terminal to the shell for a while: the DOS command and the DOS shell run their
// programs on it, and the kit takes it back afterwards.

#include <functional>
#include <string_view>

#include "kit/desk.hpp"

namespace kit {

// The terminal while the shell has it, as a program writing lines uses it.
class ShellTerminal {
 public:
  explicit ShellTerminal(platform::Terminal& terminal) : terminal_(terminal) {}
  // Writes UTF-8 text from column 0 of a line, in the modes the terminal had before the
  // program started.
  void write_text(std::string_view utf8);
  // Waits for one key, without echo; keys typed before the call are lost.
  void wait_any_key();

 private:
  platform::Terminal& terminal_;
};

// Gives the terminal back to the shell (the screen of before the program, the shell's modes,
// the cursor shown, no mouse reports), runs the function and takes the terminal back. The
// kit's screen is left as it is: the next present draws it whole.
void with_restored_io(Desk& desk, const std::function<void(ShellTerminal&)>& function);

}  // namespace kit
