#include "kit/keywait.hpp"

#include <algorithm>
#include <utility>

#include "kit/desk_state.hpp"
#include "kit/help.hpp"

namespace kit {

namespace {

using platform::InputEvent;

// A mouse report as a key: presses only, and only with the kit's mouse handling on.
bool mouse_key(Desk& desk, const platform::MouseReport& report, Key& key) {
  auto& mouse = inner(desk).mouse;
  const int pressed = report.buttons & ~mouse.buttons;
  mouse.buttons = report.buttons;
  if (!mouse.enabled) return false;
  if (pressed & 1) {
    if (mouse.clicks_wanted == 0) {
      key = platform::keys::kEnter;
      return true;
    }
    mouse.click_row = report.row();
    mouse.click_col = report.col();
    key = kMouseClick;
    return true;
  }
  if (pressed & 2) {
    key = platform::keys::kEsc;
    return true;
  }
  return false;
}

// The next key from the terminal, running the idle function while none comes. The terminal
// sleeps until input comes or the idle function is due again, whichever is first.
Key terminal_key(Desk& desk) {
  for (;;) {
    if (inner(desk).keys.hung_up) return platform::keys::kEsc;
    int sleep_ms = platform::kUntilInput;
    if (inner(desk).keys.idle) {
      const IdleFunction idle = inner(desk).keys.idle;
      sleep_ms = std::max(idle(), 0);
    }
    desk.present();
    // Only now is the question on the screen that keys typed ahead of it must not answer.
    if (std::exchange(inner(desk).keys.drop_pending_input, false)) inner(desk).terminal.drop_pending_input();
    const InputEvent event = inner(desk).terminal.poll(sleep_ms);
    Key key = 0;
    switch (event.kind) {
      case InputEvent::Kind::key: return event.key;
      case InputEvent::Kind::mouse:
        if (mouse_key(desk, event.mouse, key)) return key;
        break;
      case InputEvent::Kind::hangup: inner(desk).keys.hung_up = true; break;
      case InputEvent::Kind::resize:
      case InputEvent::Kind::none: break;
    }
  }
}

// Runs the help or a hot key for the key; true when the key is used up.
bool run_hot_key(Desk& desk, Key key) {
  auto& keys = inner(desk).keys;
  if (std::find(keys.claimed.begin(), keys.claimed.end(), key) != keys.claimed.end()) return false;
  if (inner(desk).help.defined && key == inner(desk).help.key) {
    if (!inner(desk).help.showing) show_help(desk);
    return true;
  }
  const auto hot =
      std::find_if(keys.hot_keys.begin(), keys.hot_keys.end(), [key](const HotKey& h) { return h.key == key; });
  if (hot == keys.hot_keys.end()) return false;
  const auto function = hot->function;  // the list may change while it runs
  if (function) {
    // The function is a dialog of its own: the running form's keys and clicks are not its.
    // The cursor comes back as the waiting dialog had it.
    const int clicks = std::exchange(inner(desk).mouse.clicks_wanted, 0);
    auto claimed = std::exchange(keys.claimed, {});
    const platform::Cursor cursor = inner(desk).screen.cursor();
    function();
    inner(desk).mouse.clicks_wanted = clicks;
    inner(desk).keys.claimed = std::move(claimed);
    auto& now = inner(desk).screen.cursor();
    now.visible = cursor.visible;
    now.start_line = cursor.start_line;
    now.end_line = cursor.end_line;
  }
  return true;
}

}  // namespace

Key get_key(Desk& desk) {
  for (;;) {
    Key key;
    if (!inner(desk).keys.typed.empty()) {
      key = inner(desk).keys.typed.front();
      inner(desk).keys.typed.pop_front();
    } else {
      key = terminal_key(desk);
    }
    if (inner(desk).keys.hung_up || !run_hot_key(desk, key)) return key;
  }
}

Key wait_key(Desk& desk) {
  flush_keys(desk);
  return get_key(desk);
}

void flush_keys(Desk& desk) {
  inner(desk).keys.typed.clear();
  inner(desk).keys.drop_pending_input = true;
}

void type_keys(Desk& desk, std::string_view cp437) {
  for (char c : cp437) type_key(desk, platform::keys::from_char(static_cast<std::uint8_t>(c)));
}

void type_key(Desk& desk, Key key) { inner(desk).keys.typed.push_back(key); }

void type_keys_ahead(Desk& desk, std::span<const Key> keys) {
  auto& typed = inner(desk).keys.typed;
  typed.insert(typed.begin(), keys.begin(), keys.end());
}

void set_idle(Desk& desk, IdleFunction idle) { inner(desk).keys.idle = std::move(idle); }

void bind_hot_key(Desk& desk, Key key, std::function<void()> function) {
  auto& list = inner(desk).keys.hot_keys;
  const auto hot = std::find_if(list.begin(), list.end(), [key](const HotKey& h) { return h.key == key; });
  if (hot != list.end()) {
    hot->function = std::move(function);
  } else {
    list.push_back({key, std::move(function)});
  }
}

ClickScope::ClickScope(Desk& desk) : desk_(desk) { ++inner(desk_).mouse.clicks_wanted; }

ClickScope::~ClickScope() { --inner(desk_).mouse.clicks_wanted; }

HotKeyList swap_hot_keys(Desk& desk, HotKeyList list) {
  std::swap(inner(desk).keys.hot_keys, list);
  return list;
}

}  // namespace kit
