#pragma once
// A terminal for tests: input comes from a script, the screen is kept for comparison.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/clock.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/terminal/too_small.hpp"

namespace platform {

// Thrown when a program keeps waiting for input after its script has run out,
// so that a test fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("input script exhausted") {}
};

class HeadlessTerminal final : public Terminal {
 public:
  // With a clock, waiting for input lets the clock run on by the wait's timeout.
  explicit HeadlessTerminal(ManualClock* clock = nullptr, bool mouse = true) : clock_(clock), mouse_(mouse) {}

  // Each key pushed alone arrives when the program reads it: it was typed after everything
  // before it had been answered, and drop_pending_input never loses it.
  void push_key(keys::Key key) { script_.push_back({InputEvent::of_key(key)}); }
  void push_keys(std::initializer_list<keys::Key> keys);
  // Types UTF-8 text as key codes of its code page 437 characters ("\r" is Enter).
  void push_text(std::string_view utf8);
  // Keys sent in one write, as fast typing or a paste: once the program has read the first of
  // them, the others wait in the terminal's input queue, where drop_pending_input loses them.
  void push_keys_at_once(const std::vector<keys::Key>& keys);
  void push_text_at_once(std::string_view utf8);
  // A left (or other) button press and release at a screen cell.
  void push_click(int row, int col, int button = 1);
  void push_mouse(int row, int col, int buttons);
  void push_event(const InputEvent& event) { script_.push_back({event}); }
  // Lets the program wait this long (clock time) with no input before the next event.
  void push_idle(int ms);
  // The terminal takes a new size when the script reaches this event, which arrives as a resize.
  void push_resize(int rows, int cols);

  // The size of the terminal (80 x 25 unless told). Smaller than the screen, it shows nothing of
  // it (a real terminal shows a notice instead) and drops keys and clicks as a real one does,
  // with a bell at most once a second of the clock's time.
  void set_size(int rows, int cols);
  bool too_small() const { return rows_ < kScreenRows || cols_ < kScreenCols; }
  // Presents that came while the terminal was too small.
  int hidden_presents() const { return hidden_presents_; }

  const Screen& shown() const { return shown_; }
  // Called with every screen shown, for tests that follow what changes over time.
  void on_present(std::function<void(const Screen&)> watcher) { watcher_ = std::move(watcher); }
  int presents() const { return presents_; }
  bool pointer_visible() const { return pointer_visible_; }
  int bells() const { return bells_; }
  bool script_done() const { return script_.empty(); }
  // Events that drop_pending_input has lost.
  int dropped_inputs() const { return dropped_inputs_; }
  // How many polls in a row may find no input before ScriptExhausted (default 100000).
  void set_idle_limit(int polls) { idle_limit_ = polls; }
  // Polls that came back with nothing after a timeout ran out: the program's wake-ups while
  // nothing happened.
  int timed_out_polls() const { return timed_out_polls_; }

  void present(const Screen& screen) override;
  InputEvent poll(int timeout_ms) override;
  bool has_mouse() const override { return mouse_; }
  void set_pointer_visible(bool visible) override { pointer_visible_ = visible; }
  void bell() override { ++bells_; }
  void drop_pending_input() override;

  // The hand-over is kept as a log: "suspend", "text:<UTF-8>", "key", "resume"; a present while
  // suspended is logged as "present" and changes nothing shown. The key waited for is the next
  // key of the script.
  void suspend() override;
  void resume() override;
  void write_text(std::string_view utf8) override;
  void wait_any_key() override;
  bool suspended() const { return suspended_; }
  const std::vector<std::string>& handover_log() const { return handover_log_; }

 private:
  ManualClock* clock_;
  bool mouse_;
  // An event of the script and the write it comes in (0: a write of its own).
  struct Scripted {
    InputEvent event;
    int write = 0;
  };
  std::deque<Scripted> script_;
  int writes_ = 0;         // writes of several keys pushed so far
  int arrived_write_ = 0;  // the write of the event read last: the rest of it is pending
  int dropped_inputs_ = 0;
  Screen shown_;
  int presents_ = 0;
  bool pointer_visible_ = false;
  int bells_ = 0;
  int idle_polls_ = 0;
  int idle_limit_ = 100000;
  int timed_out_polls_ = 0;
  bool suspended_ = false;
  std::vector<std::string> handover_log_;
  int rows_ = kScreenRows;
  int cols_ = kScreenCols;
  int hidden_presents_ = 0;
  std::function<void(const Screen&)> watcher_;
  TooSmallInput too_small_input_;
};

}  // namespace platform
