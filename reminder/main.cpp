#include <cstdlib>

#include "platform/desktop/desktop_notice.hpp"
#include "platform/files/program_path.hpp"
#include "platform/pc/clock.hpp"
#include "platform/text/text_sink.hpp"
#include "platform/tty/alternate_screen.hpp"
#include "platform/tty/takeover_popup.hpp"
#include "platform/tty/tty.hpp"
#include "reminder/popup.hpp"
#include "reminder/resident.hpp"
#include "reminder/transient.hpp"

int main(int argc, char** argv) {
  const reminder::Devices devices{
      [] { return platform::open_terminal(platform::TerminalOptions{.mouse = false, .alternate_screen = true}); },
      [](const std::vector<platform::CellBeneath>& beneath) { return platform::open_popup_terminal(beneath); },
      [](platform::Terminal* bell) { return platform::open_speaker(bell); },
      [] { return platform::has_alternate_screen(); },
      [](const std::string& summary, const std::string& body) { platform::send_desktop_notice(summary, body); },
      [] { return platform::open_sound_device(); }};
  if (const auto call = reminder::popup_call(argc, argv, std::getenv(reminder::kPopupVariable))) {
    return reminder::run_popup(*call, devices);
  }
  reminder::ResidentPackage package(devices);
  const reminder::StartEnvironment env{platform::program_path(), platform::SystemClock().now()};
  platform::TextSink& out = platform::standard_output();
  const int code = reminder::run_transient_start({argv + 1, argv + argc}, env, package, out);
  out.flush();
  return code;
}
