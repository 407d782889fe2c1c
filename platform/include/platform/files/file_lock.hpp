#pragma once
// Exclusive advisory locks (flock) that keep programs working on the same file from taking turns
// in the middle of each other's read-modify-write. A lock belongs to the open file, not to its
// name: a file replaced by rename is a new file with a lock of its own, so whoever locks by name
// checks afterwards that the name still leads to the file it locked.
//
// Anyone who may read a file may lock it, so a lock is waited for a limited time only: a change
// that finds its file held longer gives up and says so instead of hanging.

#include <chrono>
#include <filesystem>

#include "platform/files/dos_file.hpp"

namespace platform {

// How long a change waits for a file that another program keeps locked.
inline constexpr std::chrono::milliseconds kLockPatience{10'000};

enum class LockWait {
  locked,       // the lock is ours
  busy,         // another holder kept it for the whole patience
  unsupported,  // the file system refuses locks altogether; callers go on without one
};

// Takes an exclusive lock on an open file, trying again and again while another holds it.
LockWait lock_exclusive(int fd, std::chrono::milliseconds patience = kLockPatience);

// A file opened for reading under an exclusive lock; busy when another held the lock too long.
struct LockedFile {
  UniqueFd fd;
  bool busy = false;
};

// Opens path for reading and locks it, retrying until the locked file is still the one the
// path names. An invalid fd (errno set) when it cannot be opened, is not a regular file or
// stays locked by another for the whole patience.
LockedFile open_locked_for_reading(const std::filesystem::path& path,
                                   std::chrono::milliseconds patience = kLockPatience);

}  // namespace platform
