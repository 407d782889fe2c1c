#pragma once
// Entry forms and the single-line text field.
//
// A form is a list of fields inside the active window, each with a position, a buffer, a
// picture, a tag and optionally a hot key and a help category. Running it:
//   Enter, Tab, Down     next field (Enter in the last field completes the form)
//   Shift+Tab, Up        previous field (Up and Down first move between the rows of a field
//                        that has several)
//   Left, Right          within the field; Home, End its first position, behind its text
//   a character          typed at the cursor; refused with the bell when the picture does not
//                        take it or the field is full (the cursor behind its last position)
//   Backspace, Delete    remove a character, the rest of the field moves left
//   Insert               switches insert mode (the cursor grows to a block)
//   Ctrl+Enter           completes the form (F10 through the calendar's key filter)
//   Esc                  abandons it: -1, every buffer unchanged
//   a field's hot key    puts the cursor into that field (it goes before the global hot keys)
//   a click on a field   puts the cursor there (with the mouse on)
// Completion returns the tag of the field the cursor is in; then every field the user changed
// has its buffer set to its characters, blank-filled to the picture's stored length, without
// literals. Unchanged fields keep their buffers as they were.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/desk.hpp"
#include "kit/field_edit.hpp"

namespace kit {

// A key function that is told the picture of the field the cursor is in.
using FieldKeyFunction = std::function<Key(Desk&, const Picture&)>;

// How a field starts: with blanks, with its buffer's characters, or with a remembered value
// (the buffer's characters) that the first typed character replaces whole; a cursor key,
// Home, End, Backspace, Delete or a click into it before any typing keeps it for editing.
enum class Start { empty = 0, from_buffer = 1, remembered = 2 };

class Form {
 public:
  // Begin form: fields are drawn in field_attr, the field with the cursor in active_attr.
  Form(Desk& desk, std::uint8_t field_attr, std::uint8_t active_attr);

  // Define field at row, column of the active window. An invalid picture sets
  // Error::invalid_format and the form does not run.
  Form& field(int row, int column, std::string& buffer, std::string_view picture, int tag, Start start = Start::empty,
              int help = 0);
  // Field hot key for the field defined last.
  Form& hot_key(Key key);
  // Form key function: where the form gets its keys (default get_key).
  Form& key_function(KeyFunction function);
  Form& key_function(FieldKeyFunction function);

  // Read form: the tag of the completing field, or -1 on Esc (Error::escape) and on failure
  // (Error::no_fields, Error::invalid_format after an invalid picture, Error::no_active_window).
  int run();
  // The last key the form received (from the key function).
  Key last_key() const { return last_key_; }

 private:
  struct Field {
    int row = 0, col = 0;
    std::string* buffer = nullptr;
    FieldEdit edit;
    int tag = 0;
    int help = 0;
    Key hot_key = 0;
  };
  // What a key does to the running form.
  enum class Step { go_on, complete, abandon };
  struct KeyAction {
    Key key;
    Step (Form::*handle)();
  };

  Desk& desk_;
  std::uint8_t field_attr_, active_attr_;
  std::vector<Field> fields_;
  FieldKeyFunction key_function_;
  Key last_key_ = 0;
  bool invalid_ = false;
  std::size_t current_ = 0;  // the field with the cursor while the form runs
  bool insert_ = false;

  bool ready();
  std::vector<Key> hot_keys() const;
  Key next_key();
  Step handle(Key key);
  int complete();
  void draw(std::size_t index, bool active);
  void place_cursor(std::size_t index);
  void enter_field(std::size_t index);

  Step abandon();
  Step finish();
  Step enter();
  Step next_field();
  Step previous_field();
  Step up();
  Step down();
  Step switch_insert();
  Step click();
  Step hot_key_or_character(Key key);
};

// Read text field: edits a field under the picture at the active window's cursor in its output
// attribute, starting empty. Enter: 0 and buffer = the typed characters without trailing blanks;
// Esc: 1 and buffer unchanged (error 1); -1 for an invalid picture or no window.
int read_text_field(Desk& desk, std::string_view picture, std::string& buffer);

}  // namespace kit
