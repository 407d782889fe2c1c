#include "kit/menu.hpp"

#include <algorithm>
#include <utility>

#include "kit/help.hpp"
#include "kit/keywait.hpp"
#include "kit/window.hpp"

namespace kit {

namespace {

namespace keys = platform::keys;

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool selectable(const MenuItem& item) { return (item.flags & kItemInactive) == 0; }

int bar_columns(const Menu& menu, const MenuItem& item) {
  const int text = menu.text_offset + static_cast<int>(item.text.size());
  return menu.kind == MenuKind::bar ? text : std::max(menu.bar_width, text);
}

void draw_item(Desk& desk, const Menu& menu, std::size_t index, bool selected) {
  const MenuItem& item = menu.items[index];
  const auto in = desk.active()->inside();
  const int width = std::min(bar_columns(menu, item), in.width() - item.col);
  const std::uint8_t base = !selectable(item) ? menu.colors.inactive
                            : selected         ? menu.colors.selection
                                               : menu.colors.text;
  const auto hot = item.text.find(item.hot_letter);
  for (int c = 0; c < width; ++c) {
    const int t = c - menu.text_offset;
    const bool in_text = t >= 0 && t < static_cast<int>(item.text.size());
    const std::uint8_t ch = in_text ? static_cast<std::uint8_t>(item.text[static_cast<std::size_t>(t)]) : ' ';
    const bool hot_cell = in_text && !selected && selectable(item) && item.hot_letter != 0 &&
                          static_cast<std::size_t>(t) == hot;
    desk.put(in.top + item.row, in.left + item.col + c, ch, hot_cell ? menu.colors.hot : base);
  }
}

void draw_menu(Desk& desk, const Menu& menu, std::size_t selected) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) draw_item(desk, menu, i, i == selected);
  Window* window = desk.active();
  const MenuItem& item = menu.items[selected];
  window->row = item.row;
  window->col = std::min(item.col + menu.text_offset, window->inside().width() - 1);
  desk.sync_cursor();
}

std::size_t initial_index(const Menu& menu) {
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i].tag == menu.initial_tag && selectable(menu.items[i])) return i;
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    if (selectable(menu.items[i])) return i;
  return 0;
}

std::size_t step(const Menu& menu, std::size_t from, int direction) {
  const std::size_t n = menu.items.size();
  std::size_t i = from;
  for (std::size_t tries = 0; tries < n; ++tries) {
    // Adding n before taking 1 away keeps the unsigned index from wrapping below zero: with 4
    // items, going back from 0 gives (0 + 4 - 1) % 4 = 3.
    i = direction > 0 ? (i + 1) % n : (i + n - 1) % n;
    if (selectable(menu.items[i])) return i;
  }
  // The n-th try lands on the starting item again, so a lone selectable item keeps the selection.
  return from;
}

// The item a key chooses by its hot letter or hot key; npos when none.
std::size_t item_for_key(const Menu& menu, Key key) {
  const char ch = upper(static_cast<char>(keys::char_of(key)));
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if (!selectable(item)) continue;
    // Items are tried in order and the first match wins, so an earlier item's hot letter comes
    // before a later item's hot key.
    if (item.hot_key != 0 && item.hot_key == key) return i;
    if (ch != 0 && item.hot_letter != 0 && upper(item.hot_letter) == ch) return i;
  }
  return std::string::npos;
}

// The item under the last click; npos when the click missed every selectable item.
std::size_t item_at_click(Desk& desk, const Menu& menu) {
  const auto in = desk.active()->inside();
  const int row = desk.mouse().click_row - in.top, col = desk.mouse().click_col - in.left;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    // The same width as in draw_item, so the columns that take a click are exactly those drawn for
    // the item.
    const int width = std::min(bar_columns(menu, item), in.width() - item.col);
    if (selectable(item) && row == item.row && col >= item.col && col < item.col + width) return i;
  }
  return std::string::npos;
}

bool open_menu_window(Desk& desk, const Menu& menu) {
  if (!open_window(desk, menu.top, menu.left, menu.bottom, menu.right, menu.box, menu.border_attr, menu.text_attr))
    return false;
  if (menu.on_open) menu.on_open();
  return true;
}

// Runs an item's function as a dialog of its own (its waits are plain waits).
void run_function(Desk& desk, const MenuItem& item) {
  HelpScope help(desk, item.help);
  // The menu's click count is set to 0 for the call and put back afterwards, so the menu's next
  // wait finds it as it was.
  const int clicks = std::exchange(desk.mouse().clicks_wanted, 0);
  item.function();
  desk.mouse().clicks_wanted = clicks;
}

bool check(Desk& desk, const Menu& menu) {
  if (!menu.ended) return desk.fail(Error::no_menu_end);
  if (menu.items.empty()) return desk.fail(Error::no_menu_items);
  if (std::none_of(menu.items.begin(), menu.items.end(), selectable)) return desk.fail(Error::no_selectable_items);
  // The recursion follows the attached pull-downs, not the kItemPullDown flag, so a fault at any
  // depth is found before the first window opens.
  for (const auto& item : menu.items)
    if (item.pull_down && !check(desk, *item.pull_down)) return false;
  return true;
}

struct PullResult {
  enum class Kind { closed, left, right, ended, clicked_outside, failed } kind;
  // Filled only with Kind::ended; the other kinds leave it at 0.
  int tag = 0;
};

Key menu_key(Desk& desk, const MenuItem& item) {
  // The help category holds just for this one wait, so each pass of a menu loop sets it anew for
  // the item then selected.
  HelpScope help(desk, item.help);
  return get_key(desk);
}

PullResult run_pull_down(Desk& desk, Menu& menu) {
  // No window was opened here, so this exit must not go through leave, which closes one.
  if (!open_menu_window(desk, menu)) return {PullResult::Kind::failed};
  std::size_t selected = initial_index(menu);
  // Every exit after the window has opened goes through here, so each open is matched by one
  // close.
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
    // Home and End use the wrap in step: Home goes forward from the last index, with 5 items (4 +
    // 1) % 5 = 0, and End goes back from 0 to 4. Inactive items at either end are passed over.
    if (key == keys::kUp) selected = step(menu, selected, -1);
    else if (key == keys::kDown) selected = step(menu, selected, 1);
    else if (key == keys::kHome) selected = step(menu, menu.items.size() - 1, 1);
    else if (key == keys::kEnd) selected = step(menu, 0, -1);
    else if (key == keys::kEnter) chosen = selected;
    else if (key == kMouseClick) {
      chosen = item_at_click(desk, menu);
      // The frame counts its border as inside, so a click there or on an inactive item does
      // nothing, while one beyond it closes the menu. The click position stays in the desk for the
      // bar to test again.
      const platform::Rect frame = desk.active()->frame;
      const int row = desk.mouse().click_row, col = desk.mouse().click_col;
      const bool inside = row >= frame.top && row <= frame.bottom && col >= frame.left && col <= frame.right;
      if (chosen == std::string::npos && !inside) return leave(PullResult::Kind::clicked_outside);
    } else {
      chosen = item_for_key(menu, key);
    }
    // Moves of the selection and keys without an item end here; the next pass redraws and waits.
    if (chosen == std::string::npos) continue;
    selected = chosen;
    MenuItem& item = menu.items[chosen];
    if (item.pull_down) {
      // Drawn again because a hot letter or click may just have moved the selection, which should
      // show while the inner menu is open.
      draw_menu(desk, menu, selected);
      const auto inner = run_pull_down(desk, *item.pull_down);
      // A chosen tag or a failure passes up through every level, closing each window on the way.
      // After any other ending of the inner menu, Left and Right included, this menu simply goes
      // on.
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
    // Each pass opens the window afresh, so the selection starts on the initial item again and
    // on_open runs again.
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

}  // namespace

int run_menu(Desk& desk, Menu& menu) {
  if (!check(desk, menu)) return -1;
  const ClickScope clicks(desk);
  if (menu.kind == MenuKind::pull_down) return run_alone(desk, menu);
  if (!open_menu_window(desk, menu)) return -1;
  std::size_t selected = initial_index(menu);
  bool pulled = false;  // a pull-down is (to be) shown below the selected bar item
  auto end = [&desk](int result) {
    close_window(desk);
    return result;
  };
  for (;;) {
    draw_menu(desk, menu, selected);
    MenuItem& current = menu.items[selected];
    std::size_t chosen = std::string::npos;
    if (pulled && current.pull_down) {
      const auto result = run_pull_down(desk, *current.pull_down);
      switch (result.kind) {
        case PullResult::Kind::closed: pulled = false; continue;
        case PullResult::Kind::left: selected = step(menu, selected, -1); continue;
        case PullResult::Kind::right: selected = step(menu, selected, 1); continue;
        case PullResult::Kind::ended: return end(result.tag);
        case PullResult::Kind::failed: return end(-1);
        case PullResult::Kind::clicked_outside:
          chosen = item_at_click(desk, menu);
          pulled = false;
          if (chosen == std::string::npos) continue;
          break;
      }
    } else {
      const Key key = menu_key(desk, current);
      if (key == keys::kEsc) {
        if (pulled) {
          pulled = false;
          continue;
        }
        desk.set_error(Error::escape);
        return end(-1);
      }
      if (key == keys::kLeft) selected = step(menu, selected, -1);
      else if (key == keys::kRight) selected = step(menu, selected, 1);
      else if (key == keys::kEnter || key == keys::kDown) chosen = selected;
      else if (key == kMouseClick) chosen = item_at_click(desk, menu);
      else chosen = item_for_key(menu, key);
      if (chosen == std::string::npos) continue;
    }
    selected = chosen;
    MenuItem& item = menu.items[chosen];
    if (item.pull_down) {
      pulled = true;
    } else if (item.function) {
      draw_menu(desk, menu, selected);
      run_function(desk, item);
    } else {
      return end(item.tag);
    }
  }
}

MenuBuilder& MenuBuilder::begin(int top, int left, int bottom, int right, Box box, std::uint8_t border_attr,
                                std::uint8_t text_attr, std::function<void()> on_open) {
  auto menu = std::make_unique<Menu>();
  menu->top = top;
  menu->left = left;
  menu->bottom = bottom;
  menu->right = right;
  menu->box = box;
  menu->border_attr = border_attr;
  menu->text_attr = text_attr;
  menu->on_open = std::move(on_open);
  Menu* raw = menu.get();
  if (!root_) {
    root_ = std::move(menu);
  } else if (!open_.empty() && !open_.back()->items.empty() &&
             (open_.back()->items.back().flags & kItemPullDown) && !open_.back()->items.back().pull_down) {
    open_.back()->items.back().pull_down = std::move(menu);
  } else {
    broken_ = true;
    desk_.set_error(Error::no_menu_start);
    return *this;
  }
  open_.push_back(raw);
  return *this;
}

MenuBuilder& MenuBuilder::item(int row, int column, std::string_view text, char hot_letter, int tag, int flags,
                               std::function<void()> function, Key hot_key, int help) {
  if (open_.empty()) {
    broken_ = true;
    desk_.set_error(Error::no_menu_start);
    return *this;
  }
  MenuItem item;
  item.row = row;
  item.col = column;
  item.text = std::string(text);
  item.hot_letter = hot_letter;
  item.tag = tag;
  item.flags = flags;
  item.function = std::move(function);
  item.hot_key = hot_key;
  item.help = help;
  open_.back()->items.push_back(std::move(item));
  return *this;
}

MenuBuilder& MenuBuilder::end(MenuKind kind, int initial_tag, int bar_width, int text_offset, MenuColors colors) {
  if (open_.empty()) {
    broken_ = true;
    desk_.set_error(Error::no_menu_start);
    return *this;
  }
  Menu* menu = open_.back();
  menu->kind = kind;
  menu->initial_tag = initial_tag;
  menu->bar_width = bar_width;
  menu->text_offset = text_offset;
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
  // Tested before the stack, whose state means little after a refused call. The error is set again
  // because later calls may have replaced it.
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
