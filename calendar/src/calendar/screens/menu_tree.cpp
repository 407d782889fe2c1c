#include "calendar/screens/menu_tree.hpp"

#include <array>

#include "kit/window.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

using F = MenuFunction;

constexpr MenuEntry kFileItems[] = {
    {0, 0, " Sicherheitskopien anlegen ", 'S', 10, 11, F::backups},
    {2, 0, " Neue Termindatei          ", 'T', 11, 12, F::new_appointment_file},
    {3, 0, " Neue Geburtstagsdatei     ", 'G', 12, 13, F::new_birthday_file},
    {5, 0, " Drucken                   ", 'D', 13, 14, F::printing},
    {6, 0, " Druckerkonfiguration      ", 'k', 14, 15, F::printer_setup},
    {8, 0, " Über KALMERIX             "_cp437, 'b', 15, 0, F::about_box},
};
constexpr MenuEntry kEntryItems[] = {
    {0, 0, " Termin     ", 'T', 10, 21, F::appointment_entry},
    {1, 0, " Geburtstag ", 'G', 11, 22, F::birthday_entry},
};
constexpr MenuEntry kReadItems[] = {
    {0, 0, " Aktuelle Termine        ", 'T', 20, 31, F::current_appointments},
    {1, 0, " Alle Termine            ", 'A', 21, 32, F::all_appointments},
    {2, 0, " Termine und Geburtstage ", 'u', 22, 33, F::appointments_and_birthdays},
    {3, 0, " Nur heute               ", 'h', 23, 34, F::today_only},
    {4, 0, " Ein Datum               ", 'E', 24, 37, F::one_date},
    {5, 0, " Alle Geburtstage        ", 'G', 25, 35, F::all_birthdays},
    {7, 0, " Suchbegriff             ", 'S', 26, 36, F::search},
};
constexpr MenuEntry kDeleteItems[] = {
    {0, 0, " Alte Termine ", 'A', 30, 41, F::delete_old},
    {1, 0, " Einen Termin ", 'E', 31, 42, F::delete_of_date},
    {2, 0, " Geburtstag   ", 'G', 32, 43, F::delete_birthday},
};
constexpr MenuEntry kUtilityItems[] = {
    {0, 0, " DOS-Befehl       ", 'D', 50, 51, F::dos_command},
    {1, 0, " DOS-Shell  Alt-S ", 'S', 51, 57, F::dos_shell},
    {3, 0, " Kalender   Alt-K ", 'K', 52, 52, F::month_calendar},
    {4, 0, " Farben           ", 'F', 53, 54, F::color_settings},
    {5, 0, " ASCII-Tabelle    ", 'A', 54, 56, F::ascii_table},
};

constexpr int kFileSeparators[] = {1, 4, 7};
constexpr int kReadSeparators[] = {6};
constexpr int kUtilitySeparators[] = {2};

constexpr PullDown kFileMenu{{.top = 1, .left = 0, .bottom = 11, .right = 30}, 10, 13, kFileSeparators, 30, kFileItems};
constexpr PullDown kEntryMenu{{.top = 1, .left = 7, .bottom = 4, .right = 22}, 10, 13, {}, 0, kEntryItems};
constexpr PullDown kReadMenu{
    {.top = 1, .left = 18, .bottom = 10, .right = 46}, 20, 13, kReadSeparators, 30, kReadItems};
constexpr PullDown kDeleteMenu{{.top = 1, .left = 25, .bottom = 5, .right = 42}, 30, 13, {}, 0, kDeleteItems};
constexpr PullDown kUtilityMenu{
    {.top = 1, .left = 34, .bottom = 8, .right = 55}, 50, 16, kUtilitySeparators, 25, kUtilityItems};

constexpr BarEntry kBar[] = {
    {{0, 1, " Datei ", 'D', 1, 0, F::quit}, &kFileMenu},
    {{0, 8, " Eintragen ", 'E', 2, 0, F::quit}, &kEntryMenu},
    {{0, 19, " Lesen ", 'L', 3, 0, F::quit}, &kReadMenu},
    {{0, 26, " Löschen "_cp437, 'c', 4, 0, F::quit}, &kDeleteMenu},
    {{0, 35, " Utility ", 'U', 5, 0, F::quit}, &kUtilityMenu},
    {{0, 44, " Quit ", 'Q', 6, 61, F::quit}, nullptr},
};

constexpr int kBarInitialTag = 1;
constexpr int kBarWidth = 11;
constexpr int kBarTextOffset = 0;
constexpr int kPullDownTextOffset = 1;

void add_item(kit::MenuBuilder& menu, const MenuEntry& entry, int flags, std::function<void()> function) {
  // An item without a function would end the menu; one whose function is still to come does nothing.
  if (!function && flags == 0) function = [] {};
  menu.item({.row = entry.row,
             .col = entry.col,
             .text = std::string(entry.text),
             .hot_letter = entry.hot_letter,
             .tag = entry.tag,
             .flags = flags,
             .function = std::move(function),
             .help = entry.help});
}

}  // namespace

std::span<const BarEntry> menu_bar() { return kBar; }

void build_menu_tree(kit::MenuBuilder& menu, kit::Desk& desk, const ColorSet& colors, const MenuFunctions& functions) {
  const std::uint8_t attr = colors.attribute(ColorSlot::menu);
  const kit::MenuColors menu_colors{attr, colors.attribute(ColorSlot::hot_letter),
                                    colors.attribute(ColorSlot::inactive), colors.attribute(ColorSlot::selection)};
  menu.begin({.top = 0, .left = 0, .bottom = 0, .right = 49}, kit::Box::none, kit::Colors::same(attr));
  for (const BarEntry& bar : kBar) {
    if (!bar.pull_down) {
      add_item(menu, bar.item, 0, functions(bar.item.function));
      continue;
    }
    add_item(menu, bar.item, kit::kItemPullDown, {});
    const PullDown& pull = *bar.pull_down;
    std::function<void()> separators;
    if (!pull.separator_rows.empty()) {
      separators = [&desk, &pull, attr] {
        for (const int row : pull.separator_rows)
          kit::window_line(desk, row, 0, pull.separator_length, kit::Box::single, attr);
      };
    }
    menu.begin(pull.frame, kit::Box::single, kit::Colors::same(attr), std::move(separators));
    for (const MenuEntry& entry : pull.items) add_item(menu, entry, 0, functions(entry.function));
    menu.end(kit::MenuKind::pull_down,
             {.initial_tag = pull.initial_tag, .bar_width = pull.bar_width, .text_offset = kPullDownTextOffset},
             menu_colors);
  }
  menu.end(kit::MenuKind::bar, {.initial_tag = kBarInitialTag, .bar_width = kBarWidth, .text_offset = kBarTextOffset},
           menu_colors);
}

}  // namespace calendar
