#pragma once
// The full-screen calendar: main screen, welcome box, menu tree and global hot keys, until the
// user quits. It ends the program by throwing ProgramExit (see dialogs.hpp), exit code 0 after
// the quit question or Esc on the menu bar.

#include "calendar/command_line/startup.hpp"
#include "kit/desk.hpp"
#include "platform/processes/process_runner.hpp"

namespace calendar {

// Runs on a fresh desk, the programs of the DOS command and shell started by the runner.
[[noreturn]] void run_full_screen(Session& session, kit::Desk& desk, platform::ProcessRunner& runner);

}  // namespace calendar
