#pragma once
// The kit's errors and their messages. Every kit operation that fails sets its error on its Desk
// (Desk::last_error); the error exit of the calendar prints the message. The numbers are those
// of the message table.

#include <string_view>

namespace kit {

enum class Error : int {
  none = 0,
  escape = 1,
  memory = 2,
  not_found = 3,
  no_active_window = 4,
  invalid_coordinates = 5,
  invalid_format = 6,
  no_fields = 7,
  too_long = 8,
  invalid_box = 9,
  no_border = 10,
  no_hidden_windows = 11,
  window_not_hidden = 12,
  no_selectable_items = 13,
  no_menu_items = 14,
  no_menu_end = 15,
  no_menu = 16,
  no_menu_start = 17,
  no_form = 18,
  no_form_start = 19,
  no_help = 20,
  help_overflow = 21,
  help_underflow = 22,
  dos_error = 23,
  no_files = 24,
  invalid_tag = 25,
  invalid_path = 26,
  form_defined = 27,
  form_overflow = 28,
  form_underflow = 29,
};

// The message of an error, as the error exit prints it ("Memory allocation error"); a number
// outside the table gives "Unknown error".
std::string_view error_message(Error error);

}  // namespace kit
