#pragma once
// Editing the characters of one field under its picture (pure): cursor moves, overwrite and
// insert, Backspace and Delete. Only input positions hold characters; literals are the picture's.

#include <cstdint>
#include <string>

#include "kit/picture.hpp"

namespace kit {

class FieldEdit {
 public:
  // text: the stored characters to start with (blank-filled or cut to the stored length).
  // replaced_by_typing: the text is a remembered value that the first typed character replaces
  // whole, unless keep() comes first.
  FieldEdit(Picture picture, std::string text, bool replaced_by_typing = false);

  const Picture& picture() const { return picture_; }
  // The stored characters, exactly stored_length() of them, blank-filled.
  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  // The input position of the cursor, 0 .. length(); length() is behind the last position.
  int pos() const { return pos_; }
  // Whether typing or deleting changed the text.
  bool changed() const { return changed_; }
  // Whether the next typed character replaces the whole text.
  bool replaced_by_typing() const { return replaced_by_typing_; }
  // The user chose to edit the text rather than replace it.
  void keep() { replaced_by_typing_ = false; }

  // Whether the field takes no more characters: the cursor behind the last position, or in
  // insert mode a last position that holds a character.
  bool full(bool insert) const;

  // Types ch at the cursor (overwriting, or shifting the rest right in insert mode) and moves on,
  // after the last position behind it. A blank clears any input position. False, and the field
  // unchanged, when the picture refuses ch or the field is full. While the text is replaced by
  // typing, ch goes into a blank field at its first position instead.
  bool type(std::uint8_t ch, bool insert);
  void left();
  void right();
  void home();
  // Behind the last non-blank character.
  void end();
  // To the row above or below in a field of several rows, at the nearest column; false on the
  // first or last row.
  bool up();
  bool down();
  void set_pos(int pos);
  // Removes the character left of the cursor; the rest moves left.
  void backspace();
  // Removes the character at the cursor; the rest moves left.
  void del();

 private:
  bool fits(int pos, std::uint8_t ch) const;
  bool move_row(int step);
  void remove_at(int pos);

  Picture picture_;
  std::string text_;
  int pos_ = 0;
  bool changed_ = false;
  bool replaced_by_typing_ = false;
};

}  // namespace kit
