#pragma once
// Opening the files the programs read: data files, settings, the help file, the program file.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/dos_file.hpp"

namespace platform {

// Opens path for reading when it leads to a regular file. Anything else in its place (a FIFO, a
// device, a socket, a directory) counts as a file that cannot be opened, and the open never
// waits for a writer at the other end of a FIFO. Invalid (errno set) otherwise.
UniqueFd open_regular_for_reading(const std::filesystem::path& path);

// The whole content of a regular file; nullopt when it cannot be opened or a read fails.
std::optional<std::string> read_regular_file(const std::filesystem::path& path);

}  // namespace platform
