#pragma once
// The calendar's menu tree: the bar with its pull-downs, as static tables that the window kit's
// menu builder is fed from. Every item names the function it calls; the program supplies them.

#include <functional>
#include <span>
#include <string_view>

#include "calendar/files/colors.hpp"
#include "kit/menu.hpp"

namespace calendar {

enum class MenuFunction {
  backups,
  new_appointment_file,
  new_birthday_file,
  printing,
  printer_setup,
  about_box,
  appointment_entry,
  birthday_entry,
  current_appointments,
  all_appointments,
  appointments_and_birthdays,
  today_only,
  one_date,
  all_birthdays,
  search,
  delete_old,
  delete_of_date,
  delete_birthday,
  dos_command,
  dos_shell,
  month_calendar,
  color_settings,
  ascii_table,
  quit,
};

// One item: row and column inside its menu window, text, hot letter, tag, help category.
struct MenuEntry {
  int row = 0;
  int col = 0;
  std::string_view text;
  char hot_letter = 0;
  int tag = 0;
  int help = 0;
  MenuFunction function = MenuFunction::quit;
};

// A pull-down: its window on the screen, where it opens, its selection bar, its separators.
struct PullDown {
  kit::Rect frame;
  int initial_tag;
  int bar_width;
  std::span<const int> separator_rows;  // inside rows of the lines drawn when it opens
  int separator_length;
  std::span<const MenuEntry> items;
};

// A bar item opens its pull-down, or (without one) calls its function.
struct BarEntry {
  MenuEntry item;
  const PullDown* pull_down = nullptr;
};

std::span<const BarEntry> menu_bar();

// The function that runs for a menu item.
using MenuFunctions = std::function<std::function<void()>(MenuFunction)>;

// Defines the whole tree in the builder, in the menu colours of the color set.
void build_menu_tree(kit::MenuBuilder& menu, kit::Desk& desk, const ColorSet& colors, const MenuFunctions& functions);

}  // namespace calendar
