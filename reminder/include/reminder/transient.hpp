#pragma once
// The transient start of KMXMEMO: the command line, the help, the search in the appointment
// file, the announcements, the hand-over to the resident package and removal by hand.
// Everything it prints goes to `out` as UTF-8.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/clock.hpp"
#include "platform/text/text_sink.hpp"
#include "reminder/alarm.hpp"
#include "reminder/check.hpp"

namespace reminder {

inline constexpr std::string_view kVersion = "1.07";
inline constexpr std::string_view kIdentification = "kmxmmo107";

// What stays resident: the mode flag, the alarm time and the chosen line.
struct ResidentImage {
  AlarmWindow window;
  AlarmTime alarm;
};

// The resident package as the transient start uses it.
class Package {
 public:
  virtual ~Package() = default;
  // Goes resident; returns only when that did not happen: 1 when a copy is loaded already,
  // other numbers for other failures.
  virtual int install(const ResidentImage& image) = 0;
  // 0 when the resident copy was removed, 2 when none is loaded, 3 when it cannot be removed.
  virtual int remove() = 0;
};

struct StartEnvironment {
  std::filesystem::path program_path;  // the resolved program file
  platform::DateTime now;
  int dos_major = 7;  // this platform offers all that DOS 3.0 and later did
};

// Runs the transient start for the arguments (without the program name); returns the exit code
// unless the package made the program resident.
int run_transient_start(const std::vector<std::string>& args, const StartEnvironment& env, Package& package,
                        platform::TextSink& out);

}  // namespace reminder
