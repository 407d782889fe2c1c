#pragma once
// Giving the terminal back in the state it was found in, on every way out of the program.

#include <cstdio>
#include <string_view>

namespace platform::tty {

// Called once curses runs on tty_fd: from now on normal exit, the error exit (std::exit) and
// the signals that end the program restore the terminal first. While curses runs, what the
// program writes to standard error (when that is the terminal) is kept and written out after the
// terminal is restored, so that an error message is not lost on the alternate screen.
//
// A signal cannot end curses safely: its restore writes the bytes curses would write at its end
// (prepared here) and sets the terminal modes noted before curses started, nothing more.
void guard_terminal(int tty_fd);

// Called before curses starts on tty_fd: the terminal modes that a signal's restore sets again.
void note_shell_modes(int tty_fd);

// Has every ending (normal exit, the error exit, the signals that end the program) write these
// bytes to the terminal after the rest of its restore, once: the request that gives the
// terminal back the size it had before the program asked it to grow.
void give_back_size_at_end(std::string_view request);

// Ends curses and writes out what standard error kept. Safe to call more than once; not from a
// signal handler.
void restore_terminal();

// Signals that the terminal backend waits for, delivered through a pipe so that a wait on the
// terminal wakes up: the read end, and the flags the handlers set.
int signal_pipe();
bool take_resize_signal();
bool hangup_signalled();

// For a program drawn over the shell's screen: curses leaves the alternate screen at its end
// whether it entered it or not, so the restore enters it first (with the terminal's own
// sequence), and the shell's screen keeps what the program drew.
void keep_main_screen(int tty_fd, const char* enter_alternate);

}  // namespace platform::tty
