#pragma once
// Waiting for keys. Every wait shows the screen on the terminal, runs the idle function until
// input comes, runs the hot keys (the key is then dropped) and shows help on the help key.
//
// Keys queued with type_keys come first, as if typed. The mouse, with the kit's mouse handling
// on, acts as keys in a plain wait (left button Enter, right button Esc); a menu or form that
// handles clicks itself gets kMouseClick for a left click instead (see ClickScope).
// When the terminal goes away, every wait returns Esc, so that every dialog comes to its end.

#include <span>
#include <string_view>
#include <type_traits>

#include "kit/desk.hpp"

namespace kit {

// How long one poll of the terminal waits before an idle function that names no time of its
// own runs again.
inline constexpr int kIdlePollMs = 50;

// The next key: typed keys first, then the terminal; hot keys and help handled.
Key get_key(Desk& desk);
// Wait for key: empties the key buffer first (flush_keys), then get_key.
Key wait_key(Desk& desk);
// Empties the key buffer: the keys queued by type_keys at once, and what the terminal has
// received and not yet delivered when the next wait has shown the screen, so that keys typed
// ahead are lost only once the question they would have answered is there to be seen.
void flush_keys(Desk& desk);
// Queues code page 437 characters as if typed (each becomes its key code).
void type_keys(Desk& desk, std::string_view cp437);
// Queues one key code as if typed.
void type_key(Desk& desk, Key key);
// Queues key codes ahead of those queued already, as if typed before them: keys that a key
// stands for take its place in the queue.
void type_keys_ahead(Desk& desk, std::span<const Key> keys);

// The function run while waiting (null: none). Without one a wait sleeps until input comes.
void set_idle(Desk& desk, IdleFunction idle);
// The same for a function that names no time: it runs every kIdlePollMs.
template <typename Idle>
requires std::is_void_v<std::invoke_result_t<Idle&>>
void set_idle(Desk& desk, Idle idle) {
  set_idle(desk, IdleFunction([idle]() mutable {
             idle();
             return kIdlePollMs;
           }));
}

// Binds a hot key: during any wait for a key, the function runs and the key is dropped. A key
// bound again gets the new function.
void bind_hot_key(Desk& desk, Key key, std::function<void()> function);
// Installs another hot-key list (empty: no hot keys) and returns the old one.
HotKeyList swap_hot_keys(Desk& desk, HotKeyList list);

// Switches the hot keys off for its lifetime and restores the old list on every way out.
class HotKeysOff {
 public:
  explicit HotKeysOff(Desk& desk) : desk_(desk), saved_(swap_hot_keys(desk, {})) {}
  ~HotKeysOff() { swap_hot_keys(desk_, std::move(saved_)); }
  HotKeysOff(const HotKeysOff&) = delete;
  HotKeysOff& operator=(const HotKeysOff&) = delete;

 private:
  Desk& desk_;
  HotKeyList saved_;
};

// While it lives, left clicks come from get_key as kMouseClick (used by menus and forms).
class ClickScope {
 public:
  explicit ClickScope(Desk& desk);
  ~ClickScope();
  ClickScope(const ClickScope&) = delete;
  ClickScope& operator=(const ClickScope&) = delete;

 private:
  Desk& desk_;
};

}  // namespace kit
