#pragma once
// One key from the keyboard without echo, before a full-screen terminal is started, as the
// DOS console read did it.

#include <optional>

namespace platform {

// Reads one key from standard input without echo and without waiting for a line end.
// A key that sends an escape sequence (arrows, function keys) gives 0, a lone Escape 27;
// the rest of a sequence is dropped. Nothing at the end of the input.
std::optional<int> read_key_without_echo();

// Whether standard output goes to a terminal (and may take colour and cursor sequences).
bool stdout_is_terminal();

}  // namespace platform
