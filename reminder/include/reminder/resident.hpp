#pragma once
// The reminder while it waits in the background on this platform: the resident package with
// the check, and how the alarm reaches the user's terminal.
//
// Inside tmux the alarm window is a pop-up over exactly the window's cells on the most recently
// active client (should it go away before the key, on another client of its session; with none,
// the desktop notice), and the pane's bell rings; with no client wide enough during the whole
// alarm minute the tones sound (from a sound device only: the bell has rung) and the pop-up
// comes as soon as one is attached that day. Elsewhere
// the copy borrows the terminal while the shell is at its prompt and draws on the alternate
// screen. While another program has the terminal it is never taken away: the tones sound at the
// alarm time and the window comes as soon as the shell has the terminal again that day. A
// terminal without an alternate screen is never borrowed (its screen could not be given back),
// nor one whose shell something lets run on at once, nor one whose shell runs under a program
// that would pass a stop on to a terminal of its own (a session recorder): there, as with the
// terminal (or the tmux server) gone, the tones sound and the copy ends; a window not shown by
// midnight is given up. A tmux pane whose environment has lost $TMUX gets the pop-up all the
// same.
// Wherever the window is not shown at the alarm minute a desktop notice goes out as well.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/pc/clock.hpp"
#include "platform/pc/speaker.hpp"
#include "platform/terminal/terminal.hpp"
#include "reminder/alarm.hpp"
#include "reminder/notice.hpp"
#include "reminder/popup.hpp"
#include "reminder/terminal/home_terminal.hpp"
#include "reminder/terminal/residence.hpp"
#include "reminder/terminal/tmux_view.hpp"
#include "reminder/transient.hpp"

namespace reminder {

// The hot key that asks the DOS package for a check: Ctrl and left Shift (shift state 6) with
// the U key (scan code 0x16). A program in the background cannot see keys here; the package
// calls the check periodically instead.
inline constexpr int kHotKeyShiftState = 6;
inline constexpr int kHotKeyScanCode = 0x16;

// The real terminal and sound, opened when needed; only the program file links them.
struct Devices {
  // The whole terminal, on its alternate screen.
  std::function<std::unique_ptr<platform::Terminal>()> open_terminal;
  // A pop-up that shows the top left corner of the screen, and the cells beneath it given.
  std::function<std::unique_ptr<platform::Terminal>(const std::vector<platform::CellBeneath>& beneath)>
      open_popup_terminal;
  std::function<std::unique_ptr<platform::Speaker>(platform::Terminal* bell)> open_speaker;
  // Whether the terminal can show the window and give its screen back as it was (it has an
  // alternate screen); not set counts as yes.
  std::function<bool()> has_alternate_screen;
  // Sends a desktop notice; does nothing where none can be shown. Not set: none.
  std::function<void(const std::string& summary, const std::string& body)> notify_desktop;
  // The sound device alone, never the bell; null where none opens. Not set: none.
  std::function<std::unique_ptr<platform::Speaker>()> open_sound_device;
};

struct AlarmDisplayContext {
  terminal::HomeTerminal& home;
  platform::Clock& clock;
  const Devices& devices;
  std::filesystem::path program;  // started again for the pop-up
  int copy_pid = 0;
  std::function<bool()> end_requested;
  std::filesystem::path private_dir;  // where the pop-up finds what it shows
  NoticeMode notice = NoticeMode::automatic;
  bool pane_bell = true;  // in tmux: ring the pane's bell at the alarm
};

// The pop-up covers the window and its shadow: rows 4 to 11, columns 2 to 78.
inline constexpr platform::Rect kPopupArea = kAlarmArea;
inline constexpr Origin kPopupOrigin{kAlarmArea.top, kAlarmArea.left};
// The pop-up's cells that neither the window nor its shadow covers show what lies beneath.
inline constexpr terminal::CellPos kSeeThrough[] = {{4, 77}, {4, 78}, {11, 2}, {11, 3}};
// A client narrower than the PC screen cannot show the window where it belongs.
inline constexpr int kPopupMinWidth = platform::kScreenCols;

// Shows the alarm on the home terminal; returns when it has been seen (or cannot be any more).
// The window tells the time at which it is shown.
void show_alarm(const AlarmDisplayContext& context, const AlarmWindow& window, int hour, int minute);

// The run inside the pop-up: window relative to the pop-up, tones, a key; the exit code.
int run_popup(const PopupCall& call, const Devices& devices);

// The resident package of this platform for the transient start.
class ResidentPackage final : public Package {
 public:
  explicit ResidentPackage(Devices devices) : devices_(std::move(devices)), residence_(std::string(kIdentification)) {}
  int install(const ResidentImage& image) override;
  int remove() override { return residence_.remove(); }

 private:
  Devices devices_;
  terminal::Residence residence_;
};

}  // namespace reminder
