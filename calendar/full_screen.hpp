#pragma once
// The full-screen calendar: main screen, welcome box, menu tree and global hot keys, until the
// user quits. It ends the program by throwing ProgramExit (see dialogs.hpp), exit code 0 after
// the quit question or Esc on the menu bar.

#include "calendar/startup.hpp"
#include "platform/clock.hpp"
#include "platform/process_runner.hpp"
#include "platform/speaker.hpp"
#include "platform/terminal.hpp"

namespace calendar {

[[noreturn]] void run_full_screen(Session& session, platform::Terminal& terminal, platform::Clock& clock,
                                  platform::Speaker& speaker, platform::ProcessRunner& runner);

}  // namespace calendar
