// kalmerix: the calendar. Start-up decides between a command-line function and the full-screen
// calendar.

#include <iostream>
#include <string>
#include <vector>

#include "calendar/startup.hpp"
#include "calendar/text_out.hpp"
#include "platform/clock.hpp"
#include "platform/dos_version.hpp"
#include "platform/program_path.hpp"

namespace {

// The full-screen calendar, started with the files and settings of start-up; ends with 0.
int run_full_screen(const calendar::Session&) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  platform::SystemClock clock;
  calendar::FdTextOut out(1);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const calendar::StartupContext context{platform::program_path(), clock, out, std::cin,
                                         platform::dos_version().major};
  const calendar::StartupOutcome outcome = calendar::start_up(args, context);
  out.flush();
  if (outcome.exit_code) return *outcome.exit_code;
  return run_full_screen(outcome.session);
}
