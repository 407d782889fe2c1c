#pragma once
// Asking a terminal that is smaller than the PC screen to grow, once per program run.

namespace platform::tty {

// Asks the terminal on tty_fd to grow to 80 x 25 at least, when it is smaller and the program
// has not asked before, and has every ending of the program give the terminal its size of now
// back. Call once the terminal is guarded (the restore is armed). True when it asked.
bool ask_for_room(int tty_fd);

}  // namespace platform::tty
