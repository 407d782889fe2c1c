#include "calendar/screens/full_screen.hpp"

#include <memory>

#include "calendar/files/backups.hpp"
#include "calendar/printing/print_dialog.hpp"
#include "calendar/printing/printer_setup.hpp"
#include "calendar/screens/about_box.hpp"
#include "calendar/screens/ascii_table.hpp"
#include "calendar/screens/color_settings.hpp"
#include "calendar/screens/delete.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/dos_shell.hpp"
#include "calendar/screens/entry.hpp"
#include "calendar/screens/main_screen.hpp"
#include "calendar/screens/menu_tree.hpp"
#include "calendar/screens/month_window.hpp"
#include "calendar/screens/search.hpp"
#include "calendar/screens/viewer.hpp"
#include "calendar/screens/views.hpp"
#include "kit/kit.hpp"

namespace calendar {

namespace {

namespace keys = platform::keys;

constexpr int kProgramHelp = 1;

void define_calendar_help(FullScreen& screen) {
  const ColorSet& c = screen.colors();
  const kit::HelpColors colors{c.attribute(ColorSlot::help1), c.attribute(ColorSlot::help2),
                               c.attribute(ColorSlot::help1), c.attribute(ColorSlot::help4),
                               c.attribute(ColorSlot::help3)};
  kit::define_help(screen.desk, screen.session.files.help.string(), keys::kF1, colors);
  kit::help_title(screen.desk, "", kit::TitlePlace::centred, c.attribute(ColorSlot::help2));
  kit::push_help(screen.desk, kProgramHelp);
}

// The functions of the menu items; those still to come do nothing.
std::function<void()> menu_function(FullScreen& screen, DosShell& dos, MenuFunction function) {
  kit::Desk& desk = screen.desk;
  const ColorSet& colors = screen.colors();
  const ProgramFiles& files = screen.session.files;
  switch (function) {
    case MenuFunction::about_box: return [&desk, &colors] { about_box(desk, colors); };
    case MenuFunction::appointment_entry:
      return [&desk, &colors, &files] { appointment_entry(desk, colors, files.appointments); };
    case MenuFunction::birthday_entry:
      return [&desk, &colors, &files] { birthday_entry(desk, colors, files.birthdays); };
    case MenuFunction::current_appointments:
      return [&desk, &colors, &files] {
        current_appointments_view(desk, colors, {files.appointments, files.birthdays});
      };
    case MenuFunction::today_only:
      return [&desk, &colors, &files] { today_view(desk, colors, {files.appointments, files.birthdays}); };
    case MenuFunction::appointments_and_birthdays:
      return [&desk, &colors, &files] {
        appointments_and_birthdays_view(desk, colors, {files.appointments, files.birthdays});
      };
    case MenuFunction::all_birthdays:
      return [&desk, &colors, &files] { all_birthdays_view(desk, colors, {files.appointments, files.birthdays}); };
    case MenuFunction::one_date:
      // The typed date lasts for the program run: the menu keeps this function as long.
      return [&desk, &colors, &files, date = std::make_shared<DateField>()] {
        one_date_view(desk, colors, {files.appointments, files.birthdays}, *date);
      };
    case MenuFunction::delete_old: return [&desk, &colors, &files] { delete_old(desk, colors, files.appointments); };
    case MenuFunction::delete_of_date:
      return [&desk, &colors, &files] { delete_of_date(desk, colors, files.appointments); };
    case MenuFunction::delete_birthday:
      return [&desk, &colors, &files] { delete_birthday(desk, colors, files.birthdays); };
    case MenuFunction::month_calendar: return [&desk, &colors] { month_dialog(desk, colors); };
    case MenuFunction::all_appointments:
      return [&desk, &colors, &files] { all_appointments(desk, colors, files.appointments); };
    case MenuFunction::search:
      return [&desk, &colors, &files, field = std::make_shared<SearchField>()] {
        search(desk, colors, files.appointments, *field);
      };
    case MenuFunction::color_settings:
      // Into the session's own set, which every later window and the status line read.
      return [&desk, &screen] { color_settings(desk, screen.session.settings.colors, screen.session.files); };
    case MenuFunction::ascii_table: return [&desk, &colors] { ascii_table(desk, colors); };
    case MenuFunction::printing:
      return [&desk, &colors, &screen] { print_dialog(desk, colors, screen.session.files, screen.session.settings); };
    case MenuFunction::printer_setup:
      return [&desk, &colors, &screen] {
        printer_setup(desk, colors, screen.session.settings, [&screen] { draw_status_line(screen); });
      };
    case MenuFunction::backups:
      return [&desk, &colors, &screen] {
        make_backups(desk, colors, screen.session.files, [&screen] { draw_status_line(screen); });
      };
    case MenuFunction::new_appointment_file:
      return [&desk, &colors, &screen] {
        new_appointment_file(desk, colors, screen.session.files, [&screen] { draw_status_line(screen); });
      };
    case MenuFunction::new_birthday_file:
      return [&desk, &colors, &screen] {
        new_birthday_file(desk, colors, screen.session.files, [&screen] { draw_status_line(screen); });
      };
    case MenuFunction::dos_command: return [&dos] { dos.command(); };
    case MenuFunction::dos_shell: return [&dos] { dos.shell(); };
    case MenuFunction::quit: return [&screen] { quit_confirmation(screen); };
    default: return [] {};
  }
}

void bind_hot_keys(FullScreen& screen, DosShell& dos) {
  kit::Desk& desk = screen.desk;
  const ColorSet& colors = screen.colors();
  kit::bind_hot_key(desk, keys::alt('k'), [&desk, &colors] { month_dialog(desk, colors); });
  kit::bind_hot_key(desk, keys::alt('s'), [&dos] { dos.shell(); });
  kit::bind_hot_key(desk, keys::alt('x'), [&screen] { quit_confirmation(screen); });
  kit::bind_hot_key(desk, keys::ctrl('v'), [&desk] { version_box(desk); });
}

}  // namespace

void run_full_screen(Session& session, kit::Desk& desk, platform::ProcessRunner& runner) {
  if (session.settings.black_and_white) desk.set_attr_map(black_and_white);
  desk.set_bios_output(session.settings.bios_output);
  FullScreen screen{desk, session, {}};
  screen.dos_screen = screen_save(desk, 0x07);
  DosShell dos(screen, runner);
  define_calendar_help(screen);
  bind_hot_keys(screen, dos);
  if (session.settings.mouse) {
    kit::mouse_on(desk);
  } else {
    kit::mouse_off(desk);
  }
  draw_main_screen(screen);
  kit::set_idle(desk, [&screen] { return clock_tick(screen); });
  welcome_box(screen);
  kit::MenuBuilder menu(desk);
  build_menu_tree(menu, desk, screen.colors(),
                  [&screen, &dos](MenuFunction function) { return menu_function(screen, dos, function); });
  if (menu.run() < 0 && desk.last_error() != kit::Error::escape) error_exit(desk, 1);
  kit::pop_help(desk);
  program_end(screen);
}

}  // namespace calendar
