#pragma once
// Numbers in the program's texts: the command line's, the configuration file's and those typed
// into its questions.

#include <string_view>

namespace calendar {

// The usual decimal reading of a text: leading white space skipped, an optional sign, digits up
// to the first non-digit; 0 without digits. Values beyond the range of int stop at its limits.
int number_value(std::string_view text);

}  // namespace calendar
