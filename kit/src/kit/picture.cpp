#include "kit/picture.hpp"

#include "platform/text/ascii.hpp"

namespace kit {

int Picture::stored_length() const {
  int n = 0;
  for (const auto& slot : slots) n += slot.is_input() ? 1 : 0;
  return n;
}

int Picture::slot_of_input(int n) const {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    if (!slots[static_cast<std::size_t>(i)].is_input()) continue;
    if (n-- == 0) return i;
  }
  return -1;
}

Picture::Cell Picture::cell_of_input(int n) const {
  Cell cell, last;
  int input = 0;
  for (const auto& slot : slots) {
    if (slot.kind == PictureSlot::Kind::line_break) {
      ++cell.row;
      cell.col = 0;
      continue;
    }
    if (slot.is_input()) {
      if (input++ == n) return cell;
      last = cell;
    }
    ++cell.col;
  }
  return {last.row, last.col + 1};
}

int Picture::input_near(int row, int col) const {
  int best = -1, best_distance = 0;
  for (int n = 0; n < stored_length(); ++n) {
    const Cell cell = cell_of_input(n);
    if (cell.row != row) continue;
    const int distance = cell.col > col ? cell.col - col : col - cell.col;
    if (best < 0 || distance < best_distance) {
      best = n;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<Picture> parse_picture(std::string_view text) {
  Picture picture;
  for (std::size_t i = 0; i < text.size(); ++i) {
    PictureSlot slot;
    switch (text[i]) {
      case '#': slot.kind = PictureSlot::Kind::digit; break;
      case '?':
      case '*': slot.kind = PictureSlot::Kind::printable; break;
      case '\n': slot.kind = PictureSlot::Kind::line_break; break;
      case '<': {
        const auto close = text.find('>', i + 1);
        if (close == std::string_view::npos || close == i + 1) return std::nullopt;
        slot.kind = PictureSlot::Kind::one_of;
        slot.chars = std::string(text.substr(i + 1, close - i - 1));
        i = close;
        break;
      }
      case '\'': {
        const auto close = text.find('\'', i + 1);
        if (close == std::string_view::npos || close == i + 1) return std::nullopt;
        for (std::size_t j = i + 1; j < close; ++j) {
          PictureSlot literal;
          literal.kind = PictureSlot::Kind::literal;
          literal.ch = static_cast<std::uint8_t>(text[j]);
          picture.slots.push_back(literal);
        }
        i = close;
        continue;
      }
      default: return std::nullopt;
    }
    picture.slots.push_back(std::move(slot));
  }
  if (picture.stored_length() == 0) return std::nullopt;
  return picture;
}

bool printable(std::uint8_t ch) { return (ch >= 0x20 && ch <= 0x7E) || (ch >= 0x80 && ch <= 0xA5) || ch == 0xE1; }

bool accepts(const PictureSlot& slot, std::uint8_t ch) {
  switch (slot.kind) {
    case PictureSlot::Kind::digit: return platform::is_digit(static_cast<char>(ch));
    case PictureSlot::Kind::printable: return printable(ch);
    case PictureSlot::Kind::one_of: return ch != 0 && slot.chars.find(static_cast<char>(ch)) != std::string::npos;
    case PictureSlot::Kind::literal:
    case PictureSlot::Kind::line_break: return false;
  }
  return false;
}

}  // namespace kit
