#include "kit/field_edit.hpp"

#include <algorithm>

namespace kit {

FieldEdit::FieldEdit(Picture picture, std::string text, bool replaced_by_typing)
    : picture_(std::move(picture)), text_(std::move(text)), replaced_by_typing_(replaced_by_typing) {
  text_.resize(static_cast<std::size_t>(picture_.stored_length()), ' ');
}

bool FieldEdit::fits(int pos, std::uint8_t ch) const {
  return ch == ' ' || accepts(picture_.slots[static_cast<std::size_t>(picture_.slot_of_input(pos))], ch);
}

bool FieldEdit::full(bool insert) const { return pos_ >= length() || (insert && text_.back() != ' '); }

bool FieldEdit::type(std::uint8_t ch, bool insert) {
  if (replaced_by_typing_) {
    if (!fits(0, ch)) return false;
    std::fill(text_.begin(), text_.end(), ' ');
    pos_ = 0;
    replaced_by_typing_ = false;
  }
  if (full(insert) || !fits(pos_, ch)) return false;
  if (insert) {
    for (int i = length() - 1; i > pos_; --i) {
      const auto moved = static_cast<std::uint8_t>(text_[static_cast<std::size_t>(i - 1)]);
      text_[static_cast<std::size_t>(i)] = fits(i, moved) ? static_cast<char>(moved) : ' ';
    }
  }
  text_[static_cast<std::size_t>(pos_)] = static_cast<char>(ch);
  changed_ = true;
  right();
  return true;
}

void FieldEdit::left() { pos_ = std::max(pos_ - 1, 0); }
void FieldEdit::right() { pos_ = std::min(pos_ + 1, length()); }
void FieldEdit::home() { pos_ = 0; }

void FieldEdit::end() {
  const auto last = text_.find_last_not_of(' ');
  pos_ = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

bool FieldEdit::up() { return move_row(-1); }
bool FieldEdit::down() { return move_row(+1); }

bool FieldEdit::move_row(int step) {
  const Picture::Cell here = picture_.cell_of_input(pos_);
  const int there = picture_.input_near(here.row + step, here.col);
  if (there < 0) return false;
  pos_ = there;
  return true;
}

void FieldEdit::set_pos(int pos) { pos_ = std::clamp(pos, 0, length()); }

void FieldEdit::remove_at(int pos) {
  for (int i = pos; i + 1 < length(); ++i) {
    const auto moved = static_cast<std::uint8_t>(text_[static_cast<std::size_t>(i + 1)]);
    text_[static_cast<std::size_t>(i)] = fits(i, moved) ? static_cast<char>(moved) : ' ';
  }
  text_.back() = ' ';
  changed_ = true;
}

void FieldEdit::backspace() {
  if (pos_ == 0) return;
  --pos_;
  remove_at(pos_);
}

void FieldEdit::del() {
  if (pos_ < length()) remove_at(pos_);
}

}  // namespace kit
