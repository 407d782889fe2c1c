#pragma once
// Pull-down menus: a bar (horizontal menu) whose items may open vertical pull-downs.
//
// Built like this (the calendar's menu tree is a table fed through these calls):
//   MenuBuilder menu(desk);
//   menu.begin({.top = 0, .left = 0, .bottom = 0, .right = 49}, Box::none, Colors::same(c.menu));
//   menu.item({.row = 0, .col = 1, .text = " Datei ", .hot_letter = 'D', .tag = 1, .flags = kItemPullDown});
//     menu.begin({.top = 1, .left = 0, .bottom = 11, .right = 30}, Box::single, Colors::same(c.menu),
//                draw_separators);
//     menu.item({.text = " Sicherheitskopien anlegen ", .hot_letter = 'S', .tag = 10,
//                .function = backups, .help = 11});
//     ...
//     menu.end(MenuKind::pull_down, {.initial_tag = 10, .bar_width = 13, .text_offset = 1}, colors);
//   ...
//   menu.end(MenuKind::bar, {.initial_tag = 1, .bar_width = 11}, colors);
//   int result = menu.run();
//
// Running: the bar's selection starts on the initial tag. Left/Right move along the bar (with a
// pull-down open, to the neighbour's pull-down, opening it); Enter, Down or an item's hot letter
// (case-free) choose: a bar item with a pull-down opens it, any other item runs its function,
// after which the menu is drawn again and goes on. Up/Down, Home/End move in a pull-down,
// passing over inactive items. Esc closes a pull-down; Esc on the bar ends the menu with -1 and
// error 1. An item without a function ends the menu with its tag. With the mouse on, a click on
// an item chooses it, a click elsewhere closes an open pull-down, the right button is Esc.
//
// Drawing: each item's text at its row and column plus the text offset, in the text colour,
// with the first character exactly equal to the hot letter in the hot-letter colour; inactive
// items in the inactive colour; the selected item's bar in the selection colour. The selection
// bar of a pull-down is max(bar width, text offset + text length) columns wide, cut at the
// inside; on the bar it covers the item's text only.
// While an item is selected, its help category (if not 0) is the current one for F1.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/desk.hpp"

namespace kit {

inline constexpr int kItemPullDown = 1;  // the item opens the pull-down begun after it
inline constexpr int kItemInactive = 2;  // cannot be chosen; drawn in the inactive colour

enum class MenuKind { bar, pull_down };

struct MenuColors {
  std::uint8_t text = 0x30;
  std::uint8_t hot = 0x3E;
  std::uint8_t inactive = 0x3B;
  std::uint8_t selection = 0x0E;
};

struct Menu;

struct MenuItem {
  int row = 0, col = 0;
  std::string text{};  // code page 437
  char hot_letter = 0;
  int tag = 0;
  int flags = 0;
  std::function<void()> function{};
  Key hot_key = 0;  // chooses the item from anywhere in its menu; 0: none
  int help = 0;
  std::unique_ptr<Menu> pull_down{};
};

// Where a menu's selection starts and how its items are laid out.
struct MenuLayout {
  int initial_tag = 0;  // the item selected first
  int bar_width = 0;    // the least width of the selection bar in a pull-down
  int text_offset = 0;  // columns between an item's position and its text
};

struct Menu {
  Rect frame;  // the menu's window on the screen
  Box box = Box::none;
  Colors window_colors;
  std::function<void()> on_open;  // runs each time the menu's window has opened
  std::vector<MenuItem> items;
  MenuKind kind = MenuKind::pull_down;
  MenuLayout layout;
  MenuColors colors;
  bool ended = false;
};

// Run menu: see above. Returns -1 on Esc on the bar (Error::escape) or on failure
// (Error::no_selectable_items, Error::no_menu_items, Error::no_menu_end when a menu was not
// ended, or a window error), or the tag of a chosen item that has no function.
int run_menu(Desk& desk, Menu& menu);

class MenuBuilder {
 public:
  explicit MenuBuilder(Desk& desk) : desk_(desk) {}

  // Begin menu: the menu's window (on the screen), its box and colours, and the function run
  // when it has opened. After an item with kItemPullDown this begins that item's pull-down.
  MenuBuilder& begin(Rect frame, Box box, Colors colors, std::function<void()> on_open = {});
  // Menu item of the menu begun last (Error::no_menu_start without one); its pull_down stays
  // empty, the next begin fills it.
  MenuBuilder& item(MenuItem item);
  // End menu: kind, layout and colours (Error::no_menu_start without begin).
  MenuBuilder& end(MenuKind kind, MenuLayout layout, MenuColors colors);

  // Runs the menu built (Error::no_menu when nothing was begun, Error::no_menu_end when not every
  // menu was ended).
  int run();
  Menu* root() { return root_.get(); }

 private:
  Desk& desk_;
  std::unique_ptr<Menu> root_;
  std::vector<Menu*> open_;  // menus begun and not yet ended, innermost last
  bool broken_ = false;
};

}  // namespace kit
