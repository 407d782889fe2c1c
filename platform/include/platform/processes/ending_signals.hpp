#pragma once
// What must still happen when a signal ends the program: SIGTERM, SIGINT and SIGQUIT, and the
// faults SIGABRT, SIGSEGV, SIGBUS, SIGFPE and SIGILL. One handler runs the steps the program
// registered, newest first, and then ends the program by the same signal. The steps run inside
// the signal handler: they use async-signal-safe calls only, on data prepared beforehand.

#include <filesystem>

namespace platform {

using EndingStep = void (*)();

// Adds a step (a step given again is kept once) and (re)installs the one handler for the ending
// signals, also over a handler a library put there in the meantime. At most a few steps, one per
// resource that must not outlive the program.
void at_ending_signal(EndingStep step);

// Names the file that an ending signal removes: fd is the file open, as the program made and
// checked it. The signal removes the name only while it still leads to that very file and it
// is a regular file of this user (a symlink is not followed). A later call names another file.
void remove_at_ending_signal(const std::filesystem::path& file, int fd);

}  // namespace platform
