#pragma once
// Exclusive advisory locks (flock) that keep programs working on the same file from taking turns
// in the middle of each other's read-modify-write. A lock belongs to the open file, not to its
// name: a file replaced by rename is a new file with a lock of its own, so whoever locks by name
// checks afterwards that the name still leads to the file it locked.

#include <filesystem>

#include "platform/dos_file.hpp"

namespace platform {

// Waits for an exclusive lock on an open file. False (errno set) when the file system refuses
// locks altogether; callers then go on without one.
bool lock_exclusive(int fd);

// Opens path for reading and locks it, retrying until the locked file is still the one the
// path names. Invalid (errno set) when it cannot be opened or is not a regular file.
UniqueFd open_locked_for_reading(const std::filesystem::path& path);

}  // namespace platform
