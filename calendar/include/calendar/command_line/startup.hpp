#pragma once
// Start-up of the calendar: version and name checks, the program files, the stored settings, the
// command-line options from left to right, the data files and the help file. Either a
// command-line function runs and the program ends with its exit code, or the full-screen
// calendar starts with the settings gathered here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/command_line/text_out.hpp"
#include "calendar/command_line/typed_lines.hpp"
#include "calendar/files/settings.hpp"
#include "platform/pc/clock.hpp"

namespace calendar {

inline constexpr std::string_view kProgramTitle = "KALMERIX 3.60";
inline constexpr std::string_view kBuildText = "3.60.70 vom 05.02.92";

struct StartupContext {
  std::filesystem::path program;  // the resolved path of the running program file
  const platform::Clock& clock;
  TextOut& out;
  TypedLines& in;  // where the user confirms a message with Return
  int dos_major_version;
};

// What the full-screen program starts with.
struct Session {
  ProgramFiles files;
  Settings settings;
};

struct StartupOutcome {
  std::optional<int> exit_code;  // set: the program ends with it
  Session session;
};

// Runs the start-up on the arguments after the program name.
StartupOutcome start_up(const std::vector<std::string>& args, const StartupContext& context);

}  // namespace calendar
