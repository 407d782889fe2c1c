#pragma once
// What the kernel tells about other processes, and the standard files of one that starts.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Points fd at /dev/null, opened with flags; fd is left as it was when /dev/null does not open.
void redirect_to_null(int fd, int flags);

// The state letter of a process as the kernel shows it (R, S, T, Z, ...); 0 when there is none.
char process_state(int pid);

// The parent of a process; nullopt when it has gone.
std::optional<int> parent_pid(int pid);

// The kernel's name of a process (its program file's, cut short); empty when it has gone.
std::string process_name(int pid);

// A process id written as decimal digits, with or without a line end; nullopt for anything else.
std::optional<int> parse_pid(std::string_view text);

}  // namespace platform
