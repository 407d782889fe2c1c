#pragma once
// Routines the calendar's dialogs share: the error exit, the temporary-file cleanup, screen save
// and restore around DOS output, the window shadow, the tone and the form key filter.
//
// How the program ends: the error exit (and end_program) throw ProgramExit. main catches it
// after everything inside the try block is gone, the Terminal included, so the terminal is
// restored before the messages reach the shell:
//
//   int main(int argc, char** argv) {
//     try {
//       return calendar::run(argc, argv);  // owns the Terminal and the Desk
//     } catch (const calendar::ProgramExit& end) {
//       calendar::FdTextOut out(1);
//       calendar::FdTextOut err(2);
//       return calendar::finish(end, out, err);
//     }
//   }
//
// ProgramExit does not derive from std::exception, so a catch of std::exception lets it pass.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/command_line/text_out.hpp"
#include "kit/desk.hpp"
#include "kit/form.hpp"
#include "kit/screen_copy.hpp"
#include "platform/pc/screen.hpp"

namespace calendar {

// The end of the program: its exit code and what must still be written (UTF-8).
struct ProgramExit {
  int code = 0;
  std::string to_stdout;
  std::string to_stderr;
};

// The kit's message on standard error: bell, line end, "TCXL window error : ", message, "!",
// bell, line end.
inline constexpr const char* kKitErrorPrefix = "TCXL window error : ";

// What the error exit does for a code (pure): nullopt for 0; code 1 the kit's message for
// kit_error on standard error and exit code 255; any other code "\nFehler <code>\n" on
// standard output and the code as exit code.
std::optional<ProgramExit> error_exit_request(int code, kit::Error kit_error);

// Error exit (code): 0 returns at once. 1 ends the program with the kit's last error (the
// temporary file stays); every other code removes the temporary file and ends with the code.
// Ends by throwing ProgramExit.
void error_exit(kit::Desk& desk, int code);

// Ends the program with an exit code and nothing more to write (throws ProgramExit).
[[noreturn]] void end_program(int code);

// Writes what a ProgramExit holds (standard output's part first, each handed on before the next)
// and returns its exit code; main returns that.
int finish(const ProgramExit& end, TextOut& out, TextOut& err);

// Temporary file cleanup: removes the temporary file of the current directory when it is a
// regular file of this user with no other name; anything else of that name is left alone and
// never opened.
void temp_file_cleanup();

// Screen save: copies the screen and clears it with blanks in attr (callers pass 7). Ends the
// program through the error exit 3 or 4 when there is no memory for the copy.
kit::ScreenCopy screen_save(kit::Desk& desk, std::uint8_t attr);
// Screen restore: puts the saved screen (and cursor) back (error exit 3 without memory).
void screen_restore(kit::Desk& desk, const kit::ScreenCopy& saved);

// Window shadow: the active window's shadow in attribute 8 (dark grey on black).
void window_shadow(kit::Desk& desk);

// Tone: the PC speaker with the timer divisor (1,193,182 / divisor Hz) for a short fixed time.
void tone(kit::Desk& desk, std::uint16_t divisor);

// What F9 types into a field with this picture on this day (pure): into a date field (pairs of
// digit positions between literals, each pair's first position telling day <0123>, month <01>
// or year #, with a month and a day or a year) Home, Delete over every position and today's
// digits in the field's own order; into a field of other digits nothing (empty: refused);
// into any other field today's date in date text form 2 ("2-5-92") at the cursor.
std::vector<kit::Key> f9_keys(const kit::Picture& picture, const platform::DateTime& today);

// The form key filter that every entry form installs (Form::key_function): gets the next key
// from the kit; F9 types f9_keys (the first key is returned, the rest queued as typed keys; a
// refused F9 is returned as it is, so the form rings the bell); F10 returns Ctrl+Enter, which
// completes the form; every other key is returned unchanged. When last_key is given, it
// receives each key as the filter got it (F10 before its translation), so a dialog can tell
// F10 from Ctrl+Enter.
kit::FieldKeyFunction form_key_filter(kit::Key* last_key = nullptr);

}  // namespace calendar
