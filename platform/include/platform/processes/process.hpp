#pragma once
// What the kernel tells about other processes, and the standard files of one that starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Points fd at /dev/null, opened with flags; fd is left as it was when /dev/null does not open.
void redirect_to_null(int fd, int flags);

// The state letter of a process as the kernel shows it (R, S, T, Z, ...); 0 when there is none.
char process_state(int pid);

// The parent of a process; nullopt when it has gone.
std::optional<int> parent_pid(int pid);

// The kernel's name of a process (its program file's, cut short); empty when it has gone.
std::string process_name(int pid);

// The controlling terminal of a process: its device number, and whether the process belongs to
// the terminal's foreground process group.
struct ProcessTerminal {
  std::uint64_t device = 0;
  bool in_foreground = false;
};

// nullopt when the process has no controlling terminal or has gone.
std::optional<ProcessTerminal> process_terminal(int pid);

// The device number of a terminal file (/dev/pts/3); nullopt when path is none.
std::optional<std::uint64_t> terminal_device(const std::string& path);

// The paths of the unix sockets a process of the user's listens on; empty when it has none or
// its files cannot be seen.
std::vector<std::string> listening_socket_paths(int pid);

// A process id written as decimal digits, with or without a line end; nullopt for anything else.
std::optional<int> parse_pid(std::string_view text);

}  // namespace platform
