#pragma once
// The DOS command and the DOS shell: one command line run by the user's shell, or the shell
// itself, with the terminal handed over for the time; the calendar's screen comes back as it was.
//
// The user's shell ($SHELL, else /bin/sh) stands in for the command interpreter, its PS1 for the
// prompt variable. Rows and columns count from 0 on the 80 x 25 screen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/screens/main_screen.hpp"
#include "platform/files/private_file.hpp"
#include "platform/processes/process_runner.hpp"

namespace calendar {

// The prompt of the shells started from the calendar, in the prompt variable's own notation,
// and the shorter one when the environment has no room for it.
inline constexpr std::string_view kShellPrompt = "$_[KALMERIX aktiv] $P$G";
inline constexpr std::string_view kShortShellPrompt = "! $P$G";

// A prompt in that notation as the shell's PS1 (pure): $_ a line break, $P "$PWD" (the shell
// puts in its directory), $G ">", $$ "$"; everything else as it stands.
std::string prompt_as_ps1(std::string_view prompt);

// The line above the command field (pure, code page 437): the directory when it is shorter than
// 36 characters, else, and when there is none, the one drive of this system.
std::string directory_line(const std::optional<std::string>& directory_cp437);

// The start-up file of the shells started from the calendar (pure): it reads the shell's usual
// start-up file (bash's ~/.bashrc; for sh the file user_env named in ENV, if any), then sets
// PS1 (when given) and makes EXIT, typed in capitals, leave the shell.
std::string shell_start_up_file(const std::optional<std::string>& ps1, const std::optional<std::string>& user_env);

// The DOS command and the DOS shell, with what they keep for the program run.
class DosShell {
 public:
  DosShell(FullScreen& screen, platform::ProcessRunner& runner) : screen_(screen), runner_(runner) {}

  // The menu function "DOS-Befehl": asks for a command line and runs it.
  void command();
  // The menu and hot-key function "DOS-Shell": the shell until the user leaves it.
  void shell();

 private:
  struct Interpreter {
    std::string path;
    bool fallback = false;  // no shell named: the system's own
  };

  Interpreter interpreter() const;
  void put_prompt();
  void run_command(const std::string& text_cp437);
  platform::RunOutcome run_interactive(const Interpreter& interpreter);
  std::vector<std::string> interactive_argv(const Interpreter& interpreter, platform::Environment& environment);
  std::optional<std::string> write_start_up_file();

  FullScreen& screen_;
  platform::ProcessRunner& runner_;
  bool command_busy_ = false;
  std::optional<std::string> ps1_;                     // set once a shell put it into the environment
  std::optional<platform::MemoryFile> start_up_file_;  // while a shell runs
};

}  // namespace calendar
