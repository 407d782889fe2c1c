#include "kit/menu.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "kit/desk_state.hpp"
#include "kit/help.hpp"
#include "kit/keywait.hpp"
#include "kit/window.hpp"
#include "platform/text/ascii.hpp"

namespace kit {

namespace {

namespace keys = platform::keys;

using platform::upper;

bool selectable(const MenuItem& item) { return (item.flags & kItemInactive) == 0; }

int bar_columns(const Menu& menu, const MenuItem& item) {
  const int text = menu.layout.text_offset + static_cast<int>(item.text.size());
  return menu.kind == MenuKind::bar ? text : std::max(menu.layout.bar_width, text);
}

void draw_item(Desk& desk, const Menu& menu, std::size_t index, bool selected) {
  const MenuItem& item = menu.items[index];
  const auto in = inner(desk).active()->inside();
  const int width = std::min(bar_columns(menu, item), in.width() - item.col);
  const std::uint8_t base = !selectable(item) ? menu.colors.inactive
                            : selected        ? menu.colors.selection
                                              : menu.colors.text;
  const auto hot = item.text.find(item.hot_letter);
  for (int c = 0; c < width; ++c) {
    const int t = c - menu.layout.text_offset;
    const bool in_text = t >= 0 && t < static_cast<int>(item.text.size());
    const std::uint8_t ch = in_text ? static_cast<std::uint8_t>(item.text[static_cast<std::size_t>(t)]) : ' ';
    const bool hot_cell =
        in_text && !selected && selectable(item) && item.hot_letter != 0 && static_cast<std::size_t>(t) == hot;
    desk.put(in.top + item.row, in.left + item.col + c, ch, hot_cell ? menu.colors.hot : base);
  }
}

void draw_menu(Desk& desk, const Menu& menu, std::size_t selected) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) draw_item(desk, menu, i, i == selected);
  Window* window = inner(desk).active();
  const MenuItem& item = menu.items[selected];
  window->row = item.row;
  window->col = std::min(item.col + menu.layout.text_offset, window->inside().width() - 1);
  inner(desk).sync_cursor();
}

std::size_t initial_index(const Menu& menu) {
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i].tag == menu.layout.initial_tag && selectable(menu.items[i])) return i;
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    if (selectable(menu.items[i])) return i;
  return 0;
}

std::size_t step(const Menu& menu, std::size_t from, int direction) {
  const std::size_t n = menu.items.size();
  std::size_t i = from;
  for (std::size_t tries = 0; tries < n; ++tries) {
    i = direction > 0 ? (i + 1) % n : (i + n - 1) % n;
    if (selectable(menu.items[i])) return i;
  }
  return from;
}

// The item a key chooses by its hot letter or hot key; npos when none.
std::size_t item_for_key(const Menu& menu, Key key) {
  const char ch = upper(static_cast<char>(keys::char_of(key)));
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if (!selectable(item)) continue;
    if (item.hot_key != 0 && item.hot_key == key) return i;
    if (ch != 0 && item.hot_letter != 0 && upper(item.hot_letter) == ch) return i;
  }
  return std::string::npos;
}

// The item under the last click; npos when the click missed every selectable item.
std::size_t item_at_click(Desk& desk, const Menu& menu) {
  const auto in = inner(desk).active()->inside();
  const int row = inner(desk).mouse.click_row - in.top, col = inner(desk).mouse.click_col - in.left;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const int width = std::min(bar_columns(menu, item), in.width() - item.col);
    if (selectable(item) && row == item.row && col >= item.col && col < item.col + width) return i;
  }
  return std::string::npos;
}

bool open_menu_window(Desk& desk, const Menu& menu) {
  if (!open_window(desk, menu.frame, menu.box, menu.window_colors)) return false;
  if (menu.on_open) menu.on_open();
  return true;
}

// Runs an item's function as a dialog of its own (its waits are plain waits).
void run_function(Desk& desk, const MenuItem& item) {
  HelpScope help(desk, item.help);
  const int clicks = std::exchange(inner(desk).mouse.clicks_wanted, 0);
  item.function();
  inner(desk).mouse.clicks_wanted = clicks;
}

bool check(Desk& desk, const Menu& menu) {
  if (!menu.ended) return desk.fail(Error::no_menu_end);
  if (menu.items.empty()) return desk.fail(Error::no_menu_items);
  if (std::none_of(menu.items.begin(), menu.items.end(), selectable)) return desk.fail(Error::no_selectable_items);
  for (const auto& item : menu.items)
    if (item.pull_down && !check(desk, *item.pull_down)) return false;
  return true;
}

struct PullResult {
  enum class Kind { closed, left, right, ended, clicked_outside, failed } kind;
  int tag = 0;
};

Key menu_key(Desk& desk, const MenuItem& item) {
  HelpScope help(desk, item.help);
  return get_key(desk);
}

PullResult run_pull_down(Desk& desk, Menu& menu) {
  if (!open_menu_window(desk, menu)) return {PullResult::Kind::failed};
  std::size_t selected = initial_index(menu);
  auto leave = [&desk](PullResult::Kind kind, int tag = 0) {
    close_window(desk);
    return PullResult{kind, tag};
  };
  for (;;) {
    draw_menu(desk, menu, selected);
    const Key key = menu_key(desk, menu.items[selected]);
    std::size_t chosen = std::string::npos;
    if (key == keys::kEsc) return leave(PullResult::Kind::closed);
    if (key == keys::kLeft) return leave(PullResult::Kind::left);
    if (key == keys::kRight) return leave(PullResult::Kind::right);
    if (key == keys::kUp) selected = step(menu, selected, -1);
    else if (key == keys::kDown) selected = step(menu, selected, 1);
    else if (key == keys::kHome) selected = step(menu, menu.items.size() - 1, 1);
    else if (key == keys::kEnd) selected = step(menu, 0, -1);
    else if (key == keys::kEnter) chosen = selected;
    else if (key == kMouseClick) {
      chosen = item_at_click(desk, menu);
      const platform::Rect frame = inner(desk).active()->frame;
      const int row = inner(desk).mouse.click_row, col = inner(desk).mouse.click_col;
      const bool inside = row >= frame.top && row <= frame.bottom && col >= frame.left && col <= frame.right;
      if (chosen == std::string::npos && !inside) return leave(PullResult::Kind::clicked_outside);
    } else {
      chosen = item_for_key(menu, key);
    }
    if (chosen == std::string::npos) continue;
    selected = chosen;
    MenuItem& item = menu.items[chosen];
    if (item.pull_down) {
      draw_menu(desk, menu, selected);
      const auto inner = run_pull_down(desk, *item.pull_down);
      if (inner.kind == PullResult::Kind::ended) return leave(PullResult::Kind::ended, inner.tag);
      if (inner.kind == PullResult::Kind::failed) return leave(PullResult::Kind::failed);
    } else if (item.function) {
      draw_menu(desk, menu, selected);
      run_function(desk, item);
    } else {
      return leave(PullResult::Kind::ended, item.tag);
    }
  }
}

// A pull-down run on its own: Esc ends it, Left, Right and clicks elsewhere do nothing.
int run_alone(Desk& desk, Menu& menu) {
  for (;;) {
    const auto result = run_pull_down(desk, menu);
    switch (result.kind) {
      case PullResult::Kind::ended: return result.tag;
      case PullResult::Kind::closed: desk.set_error(Error::escape); return -1;
      case PullResult::Kind::failed: return -1;
      case PullResult::Kind::left:
      case PullResult::Kind::right:
      case PullResult::Kind::clicked_outside: break;
    }
  }
}

// A bar menu while it runs: the selected item and whether its pull-down is (to be) shown.
struct Bar {
  Desk& desk;
  Menu& menu;
  std::size_t selected;
  bool pulled = false;
};

// What a key or the end of a pull-down does on the bar: go on, choose an item, or end the menu.
struct BarMove {
  enum class Kind { go_on, choose, end } kind = Kind::go_on;
  std::size_t item = 0;
  int result = 0;
};

BarMove go_on() { return {}; }
BarMove choose(std::size_t item) { return item == std::string::npos ? go_on() : BarMove{BarMove::Kind::choose, item}; }
BarMove end_with(int result) { return {BarMove::Kind::end, 0, result}; }

BarMove escape(Bar& bar) {
  if (!std::exchange(bar.pulled, false)) {
    bar.desk.set_error(Error::escape);
    return end_with(-1);
  }
  return go_on();
}
BarMove previous(Bar& bar) {
  bar.selected = step(bar.menu, bar.selected, -1);
  return go_on();
}
BarMove next(Bar& bar) {
  bar.selected = step(bar.menu, bar.selected, 1);
  return go_on();
}
BarMove choose_selected(Bar& bar) { return choose(bar.selected); }
BarMove choose_clicked(Bar& bar) { return choose(item_at_click(bar.desk, bar.menu)); }

struct BarKey {
  Key key;
  BarMove (*handle)(Bar&);
};

constexpr BarKey kBarKeys[] = {
    {keys::kEsc, escape},           {keys::kLeft, previous},
    {keys::kRight, next},           {keys::kEnter, choose_selected},
    {keys::kDown, choose_selected}, {kMouseClick, choose_clicked},
};

// A key on the bar: the table's keys, else an item's hot letter or hot key.
BarMove bar_key(Bar& bar, Key key) {
  for (const auto& entry : kBarKeys)
    if (entry.key == key) return entry.handle(bar);
  return choose(item_for_key(bar.menu, key));
}

// How a pull-down ended: Left and Right open the neighbour's, a click outside may choose a bar
// item.
BarMove after_pull_down(Bar& bar, const PullResult& result) {
  switch (result.kind) {
    case PullResult::Kind::closed: bar.pulled = false; return go_on();
    case PullResult::Kind::left: return previous(bar);
    case PullResult::Kind::right: return next(bar);
    case PullResult::Kind::ended: return end_with(result.tag);
    case PullResult::Kind::failed: return end_with(-1);
    case PullResult::Kind::clicked_outside: bar.pulled = false; return choose_clicked(bar);
  }
  return go_on();
}

// Chooses a bar item: its pull-down opens, its function runs, or the menu ends with its tag.
std::optional<int> choose_on_bar(Bar& bar, std::size_t index) {
  bar.selected = index;
  MenuItem& item = bar.menu.items[index];
  if (item.pull_down) {
    bar.pulled = true;
  } else if (item.function) {
    draw_menu(bar.desk, bar.menu, bar.selected);
    run_function(bar.desk, item);
  } else {
    return item.tag;
  }
  return std::nullopt;
}

int run_bar(Desk& desk, Menu& menu) {
  Bar bar{desk, menu, initial_index(menu)};
  for (;;) {
    draw_menu(desk, menu, bar.selected);
    MenuItem& current = menu.items[bar.selected];
    const BarMove move = bar.pulled && current.pull_down ? after_pull_down(bar, run_pull_down(desk, *current.pull_down))
                                                         : bar_key(bar, menu_key(desk, current));
    if (move.kind == BarMove::Kind::end) return move.result;
    if (move.kind == BarMove::Kind::choose)
      if (const auto tag = choose_on_bar(bar, move.item)) return *tag;
  }
}

}  // namespace

int run_menu(Desk& desk, Menu& menu) {
  if (!check(desk, menu)) return -1;
  const ClickScope clicks(desk);
  if (menu.kind == MenuKind::pull_down) return run_alone(desk, menu);
  if (!open_menu_window(desk, menu)) return -1;
  const int result = run_bar(desk, menu);
  close_window(desk);
  return result;
}

MenuBuilder& MenuBuilder::begin(Rect frame, Box box, Colors colors, std::function<void()> on_open) {
  auto menu = std::make_unique<Menu>();
  menu->frame = frame;
  menu->box = box;
  menu->window_colors = colors;
  menu->on_open = std::move(on_open);
  Menu* raw = menu.get();
  if (!root_) {
    root_ = std::move(menu);
  } else if (!open_.empty() && !open_.back()->items.empty() && (open_.back()->items.back().flags & kItemPullDown) &&
             !open_.back()->items.back().pull_down) {
    open_.back()->items.back().pull_down = std::move(menu);
  } else {
    broken_ = true;
    desk_.set_error(Error::no_menu_start);
    return *this;
  }
  open_.push_back(raw);
  return *this;
}

MenuBuilder& MenuBuilder::item(MenuItem item) {
  if (open_.empty()) {
    broken_ = true;
    desk_.set_error(Error::no_menu_start);
    return *this;
  }
  item.pull_down.reset();
  open_.back()->items.push_back(std::move(item));
  return *this;
}

MenuBuilder& MenuBuilder::end(MenuKind kind, MenuLayout layout, MenuColors colors) {
  if (open_.empty()) {
    broken_ = true;
    desk_.set_error(Error::no_menu_start);
    return *this;
  }
  Menu* menu = open_.back();
  menu->kind = kind;
  menu->layout = layout;
  menu->colors = colors;
  menu->ended = true;
  open_.pop_back();
  return *this;
}

int MenuBuilder::run() {
  if (!root_) {
    desk_.set_error(Error::no_menu);
    return -1;
  }
  if (broken_) {
    desk_.set_error(Error::no_menu_start);
    return -1;
  }
  if (!open_.empty()) {
    desk_.set_error(Error::no_menu_end);
    return -1;
  }
  return run_menu(desk_, *root_);
}

}  // namespace kit
