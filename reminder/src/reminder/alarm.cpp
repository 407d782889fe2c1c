#include "reminder/alarm.hpp"

#include "platform/pc/display.hpp"

namespace reminder {

namespace {

constexpr std::uint8_t kShadowAttr = 0x00;
constexpr std::uint8_t kWindowAttr = 0x70;
constexpr std::string_view kLabel = "Kalendereintragung: ";
constexpr std::string_view kPrompt = " Weiter mit [Return] ... ";
// The appointment text starts at the eleventh character of the line.
constexpr std::size_t kTextStart = 10;
// How long one wait for the key lasts before give_up is asked again.
constexpr int kKeyPollMs = 250;

platform::Rect shifted(const platform::Rect& r, Origin o) {
  return {r.top - o.row, r.left - o.col, r.bottom - o.row, r.right - o.col};
}

void text_at(platform::Display& display, int row, int col, Origin o, std::string_view cp437) {
  display.move_to(row - o.row, col - o.col);
  display.write(cp437);
}

// True when a key ended the wait.
bool wait_for_key(platform::Terminal& terminal, const platform::Screen& screen, const std::function<bool()>& give_up) {
  for (;;) {
    const platform::InputEvent event = terminal.poll(kKeyPollMs);
    switch (event.kind) {
      case platform::InputEvent::Kind::key:
        if (event.key != 0) return true;
        break;
      case platform::InputEvent::Kind::hangup: return false;
      case platform::InputEvent::Kind::resize: terminal.present(screen); break;
      case platform::InputEvent::Kind::mouse:
      case platform::InputEvent::Kind::none: break;
    }
    if (give_up && give_up()) return false;
  }
}

}  // namespace

void draw_alarm_window(platform::Screen& screen, const AlarmWindow& window, int hour, int minute, Origin origin) {
  platform::Display display(screen);
  display.fill(shifted(kShadowArea, origin), ' ', kShadowAttr);
  display.box(shifted(kFrameArea, origin), platform::BoxStyle::single, kWindowAttr);
  display.fill(shifted(kInteriorArea, origin), ' ', kWindowAttr);
  display.set_attr(kWindowAttr);
  display.move_to(6 - origin.row, 29 - origin.col);
  display.print(kTimeLine, hour, minute);
  if (window.appointment_mode) {
    text_at(display, 7, 6, origin, kLabel);
    if (window.line.size() > kTextStart)
      text_at(display, 8, 6, origin, std::string_view(window.line).substr(kTextStart));
  } else {
    text_at(display, 8, 29, origin, kPrompt);
  }
}

void sound_tones(platform::Speaker& speaker) {
  speaker.tone(kFirstTone);
  for (const std::uint16_t divisor : kLaterTones) speaker.tone(divisor);
}

bool run_alarm(platform::Screen& screen, platform::Terminal& terminal, platform::Speaker& speaker,
               const AlarmWindow& window, int hour, int minute, const std::function<bool()>& give_up, Origin origin) {
  const platform::Cursor saved_cursor = screen.cursor();
  // The PC parks the cursor just off the screen; here it is hidden.
  screen.cursor().visible = false;
  speaker.tone(kFirstTone);
  const std::vector<platform::Cell> saved_cells = screen.copy_out(platform::Rect{});
  draw_alarm_window(screen, window, hour, minute, origin);
  terminal.present(screen);
  for (const std::uint16_t divisor : kLaterTones) speaker.tone(divisor);
  const bool seen = wait_for_key(terminal, screen, give_up);
  screen.copy_in(platform::Rect{}, saved_cells);
  screen.cursor() = saved_cursor;
  terminal.present(screen);
  return seen;
}

}  // namespace reminder
