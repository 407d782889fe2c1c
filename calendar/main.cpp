// kalmerix: the calendar. Start-up decides between a command-line function and the full-screen
// calendar.

#include <fcntl.h>

#include <string>
#include <vector>

#include "calendar/command_line/startup.hpp"
#include "calendar/command_line/text_out.hpp"
#include "calendar/command_line/typed_lines.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/full_screen.hpp"
#include "kit/desk.hpp"
#include "platform/files/program_path.hpp"
#include "platform/files/unique_fd.hpp"
#include "platform/pc/clock.hpp"
#include "platform/pc/dos_version.hpp"
#include "platform/processes/process_runner.hpp"
#include "platform/tty/tty.hpp"

namespace {

// The full-screen calendar, started with the files and settings of start-up. It ends by
// throwing ProgramExit, which main catches once the terminal is restored.
int run_full_screen(calendar::Session& session, platform::Clock& clock) {
  const auto terminal =
      platform::open_terminal({.mouse = session.settings.mouse, .alternate_screen = true, .ask_for_room = true});
  if (!terminal) return 1;
  const auto speaker = platform::open_speaker(terminal.get());
  // The programs started from the calendar run on its terminal.
  const platform::UniqueFd console(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  platform::ForkExecRunner runner(platform::Environment::of_process(), console.get());
  kit::Desk desk(*terminal, clock, *speaker);
  calendar::run_full_screen(session, desk, runner);
}

int run(int argc, char** argv) {
  platform::SystemClock clock;
  calendar::FdTextOut out(1);
  calendar::FdTypedLines in(0);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const calendar::StartupContext context{platform::program_path(), clock, out, in, platform::dos_version().major};
  calendar::StartupOutcome outcome = calendar::start_up(args, context);
  out.flush();
  if (outcome.exit_code) return *outcome.exit_code;
  return run_full_screen(outcome.session, clock);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const calendar::ProgramExit& end) {
    calendar::FdTextOut out(1);
    calendar::FdTextOut err(2);
    return calendar::finish(end, out, err);
  }
}
