#pragma once
// The command line of kmxical: export [FILE], import [--from DATE] [--to DATE] FILE, --help,
// --version. The data files are KALMERIX.TER and KALMERIX.GEB beside the program file.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/clock.hpp"
#include "platform/text/text_sink.hpp"

namespace ical {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadArguments = 1;
inline constexpr int kExitUnreadable = 2;
inline constexpr int kExitNotWritten = 3;

struct Environment {
  std::filesystem::path program_path;
  platform::DateTime now;  // local time
  std::string zone_name;   // the system's time zone, empty for UTC
};

// Runs one call; out takes the exported calendar, messages everything else.
int run_kmxical(const std::vector<std::string>& args, const Environment& env, platform::TextSink& out,
                platform::TextSink& messages);

}  // namespace ical
