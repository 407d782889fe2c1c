#include "calendar/screens/main_screen.hpp"

#include <algorithm>
#include <utility>

#include "calendar/printing/printer_name.hpp"
#include "calendar/screens/month_window.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kTitleFrame = "│                 │  "_cp437;
constexpr std::string_view kPrinterLabel = "│ Drucker:                "_cp437;
constexpr std::string_view kQuitHint = "│ Alt-X = Programm beenden"_cp437;
constexpr std::string_view kWelcomeBar = "  Datei  Eintragen  Lesen  Löschen  Utility  Quit  "_cp437;
constexpr std::string_view kWelcomeSubtitle = "    Kleines Terminkalenderprogramm";
constexpr std::string_view kHelpHint = " [F1] = Hilfe             ";
constexpr std::string_view kQuitQuestion = " Programm beenden? (J/n) ";
constexpr int kQuitHelp = 61;     // the Quit item's category, also under Alt-X
constexpr int kVersionHelp = 62;  // the version box has no menu item: Ctrl-V from anywhere
// The letters of the question a click answers: the J and n of "(J/n)" and the highlighted J.
constexpr kit::AnswerCell kQuitAnswers[] = {
    {1, 20, kit::kYesLetter}, {1, 22, kit::kNoLetter}, {1, 25, kit::kYesLetter}};
constexpr std::string_view kVersionTitle = "┤ Version ├"_cp437;

constexpr int kStatusRow = 24;
constexpr int kClockColumn = 71;
// Columns 38 to 51: a longer name shows as "..." and its end.
constexpr std::size_t kPrinterField = 14;
constexpr std::uint8_t kAnswerAttr = 0x6E;
constexpr std::uint8_t kVersionBorder = 0x4B;
constexpr std::uint8_t kVersionText = 0x4F;

void open_or_exit(kit::Desk& desk, kit::Rect frame, kit::Box box, kit::Colors colors) {
  if (!kit::open_window(desk, frame, box, colors)) error_exit(desk, 1);
}

}  // namespace

std::string printer_field(std::string_view printer) { return shortened_printer_name(printer, kPrinterField); }

void draw_status_line(FullScreen& screen) {
  kit::Desk& desk = screen.desk;
  const std::uint8_t menu = screen.color(ColorSlot::menu);
  kit::print_screen(desk, kStatusRow, 2, menu, kNoticeLine);
  kit::print_screen(desk, kStatusRow, 27, menu, kPrinterLabel);
  kit::print_screen(desk, kStatusRow, 38, menu, printer_field(screen.session.settings.printer));
  kit::print_screen(desk, kStatusRow, 53, menu, kQuitHint);
}

void draw_main_screen(FullScreen& screen) {
  kit::Desk& desk = screen.desk;
  const std::uint8_t menu = screen.color(ColorSlot::menu);
  const std::uint8_t background = screen.color(ColorSlot::background);
  desk.set_fill_char(0xB0);
  const bool opened = kit::open_window(desk, kit::Rect{}, kit::Box::none, kit::Colors::same(background));
  desk.set_fill_char(' ');
  if (!opened) error_exit(desk, 1);
  kit::print_screen(desk, 0, 65, menu, std::string(15, ' '));
  kit::print_screen(desk, 0, 51, menu, kTitleFrame);
  kit::print_screen(desk, 0, 54, menu, kProgramTitle);
  for (int column = 0; column < 80; column += 20)
    kit::print_screen(desk, kStatusRow, column, menu, std::string(20, ' '));
  draw_status_line(screen);
  main_screen_calendar(desk, screen.colors());
}

int clock_tick(FullScreen& screen) {
  const platform::DateTime now = screen.desk.clock().now();
  const std::uint32_t ticks = platform::ticks_of(now);
  const bool due = screen.clock_timer.due(ticks);
  if (!screen.clock_on) {
    screen.clock_shown.clear();  // the screen shown meanwhile may have covered it
  } else if (std::string text = kit::time_text(now, 1); due || text != screen.clock_shown) {
    kit::print_screen(screen.desk, 0, kClockColumn, screen.color(ColorSlot::menu), text);
    screen.clock_shown = std::move(text);
  }
  // Ticks (about 55 ms) do not fall on the second's boundary: the refresh alone would show one
  // second twice and skip another every 25 to 40 seconds. The wait wakes on the boundary
  // alone, once a second: the text changes there anyway, and the refresh that comes due in
  // between waits for it.
  return 1000 - now.millisecond;
}

void welcome_box(FullScreen& screen) {
  kit::Desk& desk = screen.desk;
  const std::uint8_t welcome = screen.color(ColorSlot::welcome);
  const std::uint8_t menu = screen.color(ColorSlot::menu);
  open_or_exit(desk, {.top = 8, .left = 20, .bottom = 15, .right = 59}, kit::Box::double_line,
               kit::Colors::same(welcome));
  window_shadow(desk);
  kit::print_screen(desk, 0, 0, menu, kWelcomeBar);
  kit::print(desk, "\n");
  kit::print_centred(desk, kProgramTitle);
  kit::print(desk, "\n");
  kit::print(desk, kWelcomeSubtitle);
  kit::print(desk, "\n\n");
  kit::print_centred(desk, kNoticeLine);
  kit::print_screen(desk, kStatusRow, 1, menu, kHelpHint);
  kit::wait_key(desk);
  draw_status_line(screen);
  kit::close_window(desk);
}

void quit_confirmation(FullScreen& screen) {
  kit::Desk& desk = screen.desk;
  const std::uint8_t message = screen.color(ColorSlot::message);
  kit::pointer_off(desk);
  const kit::HotKeysOff hot_keys_off(desk);
  const kit::HelpScope help(desk, kQuitHelp);
  open_or_exit(desk, {.top = 9, .left = 20, .bottom = 13, .right = 51}, kit::Box::single, kit::Colors::same(message));
  window_shadow(desk);
  kit::print(desk, "\n");
  kit::print(desk, kQuitQuestion);
  kit::print(desk, kit::attr_switch(kAnswerAttr) + "J\b");
  kit::flush_keys(desk);
  kit::cursor_visible(desk, true);
  if (kit::ask_yes_no(desk, kit::kYesLetter, kQuitAnswers) == 'Y') program_end(screen);
  draw_status_line(screen);
  kit::close_window(desk);
  kit::cursor_visible(desk, false);
  kit::pointer_on(desk);
}

void version_box(kit::Desk& desk) {
  open_or_exit(desk, {.top = 14, .left = 2, .bottom = 18, .right = 54}, kit::Box::single,
               {.window = kVersionText, .border = kVersionBorder});
  kit::title(desk, kVersionTitle, kit::TitlePlace::centred, kVersionBorder);
  window_shadow(desk);
  const kit::HelpScope help(desk, kVersionHelp);
  kit::print(desk, "\n   " + std::string(kProgramTitle) + ", " + std::string(kBuildText));
  kit::wait_key(desk);
  kit::close_window(desk);
}

void program_end(FullScreen& screen) {
  kit::Desk& desk = screen.desk;
  screen_restore(desk, screen.dos_screen);
  kit::cursor_visible(desk, true);
  // As it stands: the cursor goes where the DOS screen had it, not into the kit's topmost window.
  desk.present_as_is();
  temp_file_cleanup();
  end_program(0);
}

}  // namespace calendar
