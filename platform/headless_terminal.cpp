#include "platform/headless_terminal.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace platform {

void HeadlessTerminal::push_keys(std::initializer_list<keys::Key> list) {
  for (auto key : list) push_key(key);
}

void HeadlessTerminal::push_text(std::string_view utf8) {
  for (char c : utf8_to_cp437(utf8)) push_key(keys::from_char(static_cast<std::uint8_t>(c)));
}

void HeadlessTerminal::push_mouse(int row, int col, int buttons) {
  // Cells become pixels at 8 to a cell: row 2, column 10 gives x 80, y 16.
  script_.push_back(InputEvent::of_mouse(MouseReport{col * 8, row * 8, buttons}));
}

void HeadlessTerminal::push_click(int row, int col, int button) {
  push_mouse(row, col, button);
  push_mouse(row, col, 0);
}

void HeadlessTerminal::push_idle(int ms) {
  InputEvent marker;
  marker.kind = InputEvent::Kind::none;
  marker.key = 0;
  marker.mouse.x = ms;  // an idle marker carries its length here
  script_.push_back(marker);
}

void HeadlessTerminal::present(const Screen& screen) {
  if (suspended_) {
    handover_log_.emplace_back("present");
    return;
  }
  shown_ = screen;
  ++presents_;
}

InputEvent HeadlessTerminal::poll(int timeout_ms) {
  if (!script_.empty() && script_.front().kind == InputEvent::Kind::none) {
    // An idle marker: let time pass in steps of the caller's timeout until it is used up.
    int& left = script_.front().mouse.x;
    const int step = timeout_ms > 0 ? std::min(timeout_ms, left) : left;
    if (clock_) clock_->advance_ms(step);
    left -= step;
    if (left <= 0) script_.pop_front();
    return {};
  }
  if (!script_.empty()) {
    idle_polls_ = 0;
    InputEvent event = script_.front();
    script_.pop_front();
    return event;
  }
  if (clock_ && timeout_ms > 0) clock_->advance_ms(timeout_ms);
  if (++idle_polls_ > idle_limit_) throw ScriptExhausted();
  return {};
}

void HeadlessTerminal::suspend() {
  handover_log_.emplace_back("suspend");
  suspended_ = true;
}

void HeadlessTerminal::resume() {
  handover_log_.emplace_back("resume");
  suspended_ = false;
}

void HeadlessTerminal::write_text(std::string_view utf8) { handover_log_.push_back("text:" + std::string(utf8)); }

void HeadlessTerminal::wait_any_key() {
  handover_log_.emplace_back("key");
  for (;;) {
    // Events before the key are used up and dropped; without a key in the script, ScriptExhausted
    // ends the loop.
    const InputEvent event = poll(0);
    if (event.kind == InputEvent::Kind::key) return;
  }
}

}  // namespace platform
