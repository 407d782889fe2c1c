#include "reminder/resident.hpp"

#include <cstdlib>

#include "platform/files/program_path.hpp"
#include "platform/pc/tone.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/text_format.hpp"
#include "reminder/check.hpp"

namespace reminder {

namespace {

constexpr int kRetryMs = 1000;
constexpr int kPopupNotShown = 3;
// The pop-up closed before a key (its client went away): tmux reports this exit code.
constexpr int kPopupClosedUnseen = 4;

bool same_minute(const platform::DateTime& a, const platform::DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

bool same_day(const platform::DateTime& a, const platform::DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The tones where the window is not shown. Where the pane's bell has rung for the alarm, the
// bell does not stand in for a missing sound device a second time.
void tones_only(const Devices& devices, bool bell_rung) {
  std::unique_ptr<platform::Speaker> speaker;
  if (!bell_rung) {
    speaker = devices.open_speaker(nullptr);
  } else if (devices.open_sound_device) {
    speaker = devices.open_sound_device();
  }
  if (speaker) sound_tones(*speaker);
}

// The alarm on the borrowed terminal, which starts out blank (the alternate screen).
bool alarm_on_terminal(const AlarmDisplayContext& context, const AlarmWindow& window, int hour, int minute) {
  const auto terminal = context.devices.open_terminal();
  if (!terminal) return false;
  const auto speaker = context.devices.open_speaker(terminal.get());
  platform::Screen screen;
  run_alarm(screen, *terminal, *speaker, window, hour, minute, context.end_requested);
  return true;
}

// The status-line message: the time line and, in appointment mode, the appointment's text.
std::string status_message(const AlarmWindow& window, int hour, int minute) {
  std::string text = platform::format("KMXMEMO: Es ist jetzt %02d:%02d Uhr!", hour, minute);
  if (window.appointment_mode && window.line.size() > 10) {
    std::string_view entry = std::string_view(window.line).substr(10);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r' || entry.back() == ' ')) {
      entry.remove_suffix(1);
    }
    text += " " + platform::cp437_glyphs_to_utf8(entry);
  }
  return text;
}

terminal::HomeTerminal::Popup try_popup(const AlarmDisplayContext& context, const AlarmWindow& window, int hour,
                                        int minute) {
  // The file goes with the launch, whether the pop-up was shown or not.
  std::optional<PopupLaunch> launch;
  const auto command =
      [&](const terminal::HomeTerminal::PopupPlace& place) -> std::optional<terminal::HomeTerminal::PopupCommand> {
    // A window shown again on another client, later, tells the time it is shown there.
    const platform::DateTime shown = context.clock.now();
    launch =
        popup_launch(context.private_dir, context.program,
                     PopupCall{window, shown.hour, shown.minute, context.copy_pid, place.own_window, place.beneath},
                     new_popup_token());
    if (!launch) return std::nullopt;
    return terminal::HomeTerminal::PopupCommand{launch->argv, launch->env};
  };
  const terminal::HomeTerminal::PopupRequest request{kPopupArea,
                                                     {std::begin(kSeeThrough), std::end(kSeeThrough)},
                                                     kPopupMinWidth,
                                                     status_message(window, hour, minute)};
  return context.home.popup(request, command);
}

// One attempt in a plain terminal; true when the alarm is over.
bool try_terminal(const AlarmDisplayContext& context, const AlarmWindow& window, int hour, int minute,
                  const std::function<void()>& elsewhere) {
  switch (context.home.owner()) {
    case terminal::HomeTerminal::Owner::gone: elsewhere(); return true;
    case terminal::HomeTerminal::Owner::shell: {
      bool shown = false;
      switch (context.home.take_over([&] { shown = alarm_on_terminal(context, window, hour, minute); })) {
        case terminal::HomeTerminal::Borrow::lent:
          if (!shown) elsewhere();
          return true;
        case terminal::HomeTerminal::Borrow::busy:
          // A shell that will not lend its terminal may do so all day: the alarm is not kept silent.
          elsewhere();
          return false;
        case terminal::HomeTerminal::Borrow::resumed:
        case terminal::HomeTerminal::Borrow::wrapped:
          // Whatever lets the shell run on will do so every time, and a wrapper would pass every
          // stop on: the shell is stopped once at most.
          elsewhere();
          return true;
      }
      return false;
    }
    case terminal::HomeTerminal::Owner::other_program: elsewhere(); return false;
  }
  return false;
}

// One attempt inside tmux; true when the alarm is over. The terminals of its panes are never
// borrowed: tmux would let the stopped shell run on.
bool try_tmux(const AlarmDisplayContext& context, const AlarmWindow& window, int hour, int minute, bool in_minute,
              const std::function<void()>& elsewhere, const std::function<void()>& notice) {
  switch (try_popup(context, window, hour, minute)) {
    case terminal::HomeTerminal::Popup::shown: return true;
    case terminal::HomeTerminal::Popup::lost:
      // Its tones have sounded in the pop-up; the window was not seen.
      notice();
      return true;
    case terminal::HomeTerminal::Popup::announced:
    case terminal::HomeTerminal::Popup::no_server:
    case terminal::HomeTerminal::Popup::failed:
      // A message on the status line makes no sound. A pop-up that does not run (the program
      // file was removed meanwhile, say) is not tried again and again.
      elsewhere();
      return true;
    case terminal::HomeTerminal::Popup::not_shown:
      // No client wide enough for the whole alarm minute: the tones, and the pop-up as soon
      // as one attaches.
      if (!in_minute) elsewhere();
      return false;
  }
  return false;
}

}  // namespace

void show_alarm(const AlarmDisplayContext& context, const AlarmWindow& window, int hour, int minute) {
  const platform::DateTime raised = context.clock.now();
  bool toned = false;
  bool noticed = false;
  const auto notice_once = [&] {
    if (!noticed && context.notice != NoticeMode::off && context.devices.notify_desktop) {
      context.devices.notify_desktop(std::string(kNoticeSummary), notice_body(window, hour, minute));
    }
    noticed = true;
  };
  const bool pane_bell = context.home.in_tmux() && context.pane_bell;
  // What the user gets where the window is not shown.
  const std::function<void()> elsewhere = [&] {
    if (!toned) tones_only(context.devices, pane_bell);
    toned = true;
    notice_once();
  };
  if (context.notice == NoticeMode::always) notice_once();
  if (pane_bell) context.home.ring_bell();
  if (!context.home.in_tmux() && context.devices.has_alternate_screen && !context.devices.has_alternate_screen()) {
    return elsewhere();
  }
  for (;;) {
    if (context.end_requested && context.end_requested()) return;
    const platform::DateTime now = context.clock.now();
    if (!same_day(now, raised)) return elsewhere();
    // A window shown after the alarm minute tells the time it is shown.
    const bool over = context.home.in_tmux() ? try_tmux(context, window, now.hour, now.minute, same_minute(now, raised),
                                                        elsewhere, notice_once)
                                             : try_terminal(context, window, now.hour, now.minute, elsewhere);
    if (over) return;
    context.clock.sleep_ms(kRetryMs);
  }
}

int run_popup(const PopupCall& call, const Devices& devices) {
  std::vector<platform::CellBeneath> beneath;
  if (!call.own_window) {
    for (std::size_t i = 0; i < std::size(kSeeThrough) && i < call.beneath.size(); ++i) {
      beneath.push_back(
          {{kSeeThrough[i].row - kPopupOrigin.row, kSeeThrough[i].col - kPopupOrigin.col}, call.beneath[i]});
    }
  }
  const auto terminal = devices.open_popup_terminal(beneath);
  if (!terminal) return kPopupNotShown;
  const auto speaker = devices.open_speaker(terminal.get());
  platform::Screen screen;
  const int copy = call.copy_pid;
  const bool seen = run_alarm(
      screen, *terminal, *speaker, call.window, call.hour, call.minute,
      [copy] { return !terminal::Residence::process_alive(copy); }, call.own_window ? Origin{} : kPopupOrigin);
  return seen ? 0 : kPopupClosedUnseen;
}

int ResidentPackage::install(const ResidentImage& image) {
  terminal::PosixHomeTerminal home;
  platform::SystemClock clock;
  // The process id and the private directory are the copy's, known once it runs.
  const char* notify = std::getenv("KMX_NOTIFY");
  const char* sound = std::getenv("KMX_SOUND");
  const AlarmDisplayContext context{home,
                                    clock,
                                    devices_,
                                    platform::program_path(),
                                    0,
                                    &terminal::Residence::end_requested,
                                    std::filesystem::path(),
                                    notice_mode_of(notify ? notify : ""),
                                    platform::sound_mode_of(sound ? sound : "") != platform::SoundMode::off};
  ResidentCheck check(
      clock, image.alarm,
      [&](int hour, int minute) {
        AlarmDisplayContext in_copy = context;
        in_copy.copy_pid = terminal::Residence::current_pid();
        in_copy.private_dir = terminal::Residence::runtime_dir(false).value_or(std::filesystem::path());
        show_alarm(in_copy, image.window, hour, minute);
      },
      [this] { return residence_.remove(); });
  return residence_.install(terminal::Residence::kPeriodic, [&] { check(); });
}

}  // namespace reminder
