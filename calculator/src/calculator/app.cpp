#include "calculator/app.hpp"

#include <string>

#include "calculator/clicks.hpp"
#include "calculator/engine.hpp"
#include "calculator/keyboard.hpp"
#include "calculator/pad.hpp"
#include "calculator/panels.hpp"
#include "calculator/startup.hpp"
#include "platform/pc/display.hpp"

namespace calculator {

namespace {

using platform::Display;
using platform::Rect;

constexpr std::string_view kNoMouse = "Es ist kein Maustreiber geladen!";
constexpr std::string_view kMouseOnlyFormat = "%s %s kann aber leider nur mit Maus bedient werden!\n";
constexpr std::uint8_t kNoMouseAttr = 0x4F;

// The box goes over the lower rows of the information box, which stays in sight above it.
void say_no_mouse(platform::Terminal& terminal, Display& display, platform::Speaker& speaker) {
  draw_information_box(display);
  const Rect area{21, 0, 24, 79};
  display.fill(area, ' ', kNoMouseAttr);
  display.box(area, platform::BoxStyle::double_across, kNoMouseAttr);
  display.set_attr(kNoMouseAttr);
  display.move_to(22, 3);
  display.write(kNoMouse);
  display.move_to(23, 3);
  terminal.present(display.screen());
  for (auto divisor : kNoMouseTones) speaker.tone(divisor);
  display.print(std::string(kMouseOnlyFormat).c_str(), kProgramName.data(), kVersion.data());
  display.set_attr(0x07);
  display.move_to(24, 0);
  display.place_cursor();
  terminal.present(display.screen());
}

// The key under a click; a click on a status-line field does its work here and hits no key.
int hit_test(Display& display, Calculator& calc, ClickWaiter& clicks, const platform::MouseReport& click) {
  const int row = static_cast<int>(static_cast<unsigned>(click.y) / 8);
  const int col = static_cast<int>(static_cast<unsigned>(click.x) / 8);
  if (row != 24) return key_at(calc, row, col);
  switch (status_field_at(col)) {
    case StatusField::shareware: information_panel(display, calc, clicks); break;
    case StatusField::angle_mode: calc.angle_mode = calc.angle_mode == kRadians ? kDegrees : kRadians; break;
    case StatusField::help: help_panel(display, calc, clicks); break;
    case StatusField::colour: ++calc.status_attr; break;
    case StatusField::none: break;
  }
  return kNoKey;
}

void press(Display& display, Calculator& calc, int key, platform::Speaker& speaker) {
  const KeyOutcome outcome = process_key(calc, key, speaker);
  if (outcome.indicator_changed) show_indicator(display, calc);
  if (outcome.clear_number_lines) clear_number_lines(display, calc);
  redisplay(display, calc);
}

}  // namespace

int run_calculator(platform::Terminal& terminal, platform::Speaker& speaker) {
  platform::Screen screen;
  Display display(screen);
  Calculator calc(4, 18);
  platform::MouseDriver mouse(terminal);
  if (!mouse.reset()) {
    say_no_mouse(terminal, display, speaker);
    return 1;
  }
  display.show_cursor(false);
  start_screen(display, calc);
  draw(display, calc);
  ClickWaiter clicks(terminal, mouse, screen);
  for (;;) {
    const Press next = clicks.wait();
    if (next.kind == Press::Kind::key) {
      if (ends_program(next.key)) break;
      if (const auto key = pad_key_for(next.key)) press(display, calc, *key, speaker);
      continue;
    }
    // A right button ends, also together with the left one; the middle one alone does nothing.
    if (next.click.buttons & kRightButton) break;
    if (next.click.buttons == kLeftButton) press(display, calc, hit_test(display, calc, clicks, next.click), speaker);
  }
  display.move_to(24, 0);
  display.place_cursor();
  display.show_cursor(true);
  terminal.present(screen);
  mouse.reset();
  return 0;
}

}  // namespace calculator
