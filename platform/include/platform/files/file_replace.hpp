#pragma once
// Replacing a file's whole content so that it holds either its old content or the new one,
// never a mix, whatever happens on the way (a full disk, a file size limit, a read-only
// directory, the program killed, the machine losing power after the rename).

#include <filesystem>

namespace platform {

// The side file beside target that takes the new content until it is renamed over target.
std::filesystem::path side_file_of(const std::filesystem::path& target);

// Writes the bytes of source_fd (all of them, from offset 0) to the side file, gives it
// target's permissions, flushes it to disk and renames it over target. False (errno set) on any
// failure, with target untouched and the side file removed. The caller holds the lock that
// keeps other writers of target away, which also makes the side file's name its own.
bool replace_file_contents(const std::filesystem::path& target, int source_fd);

}  // namespace platform
