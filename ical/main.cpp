#include <unistd.h>

#include "ical/command_line.hpp"
#include "ical/zones.hpp"
#include "platform/files/program_path.hpp"
#include "platform/pc/clock.hpp"
#include "platform/text/text_sink.hpp"

int main(int argc, char** argv) {
  const ical::Environment env{platform::program_path(), platform::SystemClock().now(), ical::system_zone_name()};
  platform::TextSink& out = platform::standard_output();
  platform::FdSink messages(STDERR_FILENO);
  const int code = ical::run_kmxical({argv + 1, argv + argc}, env, out, messages);
  out.flush();
  messages.flush();
  return code;
}
