#include "platform/terminal/headless_terminal.hpp"

#include <algorithm>

#include "platform/text/cp437.hpp"

namespace platform {

void HeadlessTerminal::push_keys(std::initializer_list<keys::Key> list) {
  for (auto key : list) push_key(key);
}

void HeadlessTerminal::push_text(std::string_view utf8) {
  for (char c : utf8_to_cp437(utf8)) push_key(keys::from_char(static_cast<std::uint8_t>(c)));
}

void HeadlessTerminal::push_keys_at_once(const std::vector<keys::Key>& list) {
  ++writes_;
  for (auto key : list) script_.push_back({InputEvent::of_key(key), writes_});
}

void HeadlessTerminal::push_text_at_once(std::string_view utf8) {
  std::vector<keys::Key> list;
  for (char c : utf8_to_cp437(utf8)) list.push_back(keys::from_char(static_cast<std::uint8_t>(c)));
  push_keys_at_once(list);
}

void HeadlessTerminal::drop_pending_input() {
  if (arrived_write_ == 0) return;
  while (!script_.empty() && script_.front().write == arrived_write_) {
    script_.pop_front();
    ++dropped_inputs_;
  }
}

void HeadlessTerminal::push_mouse(int row, int col, int buttons) {
  script_.push_back({InputEvent::of_mouse(MouseReport{col * 8, row * 8, buttons})});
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
  script_.push_back({marker});
}

namespace {

// A script event that sets the terminal's size: a resize with the size in its mouse fields.
constexpr keys::Key kSizeMarker = 1;

long long ms_of_day(const DateTime& t) { return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond; }

}  // namespace

void HeadlessTerminal::push_resize(int rows, int cols) {
  InputEvent marker{InputEvent::Kind::resize, kSizeMarker, {}};
  marker.mouse.y = rows;
  marker.mouse.x = cols;
  script_.push_back({marker});
}

void HeadlessTerminal::set_size(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
}

void HeadlessTerminal::present(const Screen& screen) {
  if (suspended_) {
    handover_log_.emplace_back("present");
    return;
  }
  if (too_small()) {
    ++hidden_presents_;
    return;
  }
  shown_ = screen;
  ++presents_;
  if (watcher_) watcher_(shown_);
}

InputEvent HeadlessTerminal::poll(int timeout_ms) {
  if (!script_.empty() && script_.front().event.kind == InputEvent::Kind::none) {
    // An idle marker: let time pass in steps of the caller's timeout until it is used up.
    int& left = script_.front().event.mouse.x;
    const int step = timeout_ms > 0 ? std::min(timeout_ms, left) : left;
    if (clock_) clock_->advance_ms(step);
    left -= step;
    if (left <= 0) script_.pop_front();
    if (timeout_ms > 0) ++timed_out_polls_;
    return {};
  }
  if (!script_.empty()) {
    idle_polls_ = 0;
    const InputEvent event = script_.front().event;
    arrived_write_ = script_.front().write;
    script_.pop_front();
    if (event.kind == InputEvent::Kind::resize && event.key == kSizeMarker) {
      set_size(event.mouse.y, event.mouse.x);
      return {InputEvent::Kind::resize, 0, {}};
    }
    if (too_small() && !suspended_) {
      const auto verdict = too_small_input_.judge(event, clock_ ? ms_of_day(clock_->now()) : 0);
      if (verdict == TooSmallInput::Verdict::drop_with_bell) bell();
      if (verdict != TooSmallInput::Verdict::pass) return {};
    }
    return event;
  }
  if (clock_ && timeout_ms > 0) clock_->advance_ms(timeout_ms);
  if (timeout_ms > 0) ++timed_out_polls_;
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
  drop_pending_input();
  for (;;) {
    const InputEvent event = poll(0);
    if (event.kind == InputEvent::Kind::key) return;
  }
}

}  // namespace platform
