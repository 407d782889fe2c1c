#pragma once
// Where printing goes, named by the printer name. The device names LPT1, LPT2, LPT3 and PRN (any
// case, with or without a trailing colon) hand the list to the print spooler `lp`, as UTF-8 with
// LF line ends and form feeds, every byte from the data files drawn as its code page 437
// character so that none of them reaches the printer as a command. Any other name is a file or
// device path (relative to the current directory), written as a DOS text file: code page 437,
// CR LF line ends, form feeds.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "calendar/files/settings.hpp"
#include "calendar/printing/printer_name.hpp"

namespace calendar {

// The name of the spooler program the printer devices go to.
inline constexpr const char* kSpoolerProgram = "lp";

// Where the list is written: the list's own text and the bytes taken from the data files are
// handed over apart, so that an output can treat them differently.
class PrintOutput {
 public:
  virtual ~PrintOutput() = default;
  PrintOutput() = default;
  PrintOutput(const PrintOutput&) = delete;
  PrintOutput& operator=(const PrintOutput&) = delete;

  // The list's own code page 437 text: '\n' ends a line, '\f' a page.
  virtual void layout(std::string_view text) = 0;
  // Code page 437 bytes from a data file, each printed as a character.
  virtual void data(std::string_view bytes) = 0;
  // Completes the output; false when any write, the close or the spooler failed.
  virtual bool finish() = 0;
};

// Opens the output for a printer name (UTF-8, as the file system takes it): the spooler for a
// device name, the file or device otherwise. Null when it cannot be opened, and for a name that
// leads to one of the program's files (guarded_files.hpp), which is never opened for writing. A
// file is emptied only after that check; a new one gets no permission for others that the data
// files do not give them.
std::unique_ptr<PrintOutput> open_printer(const std::string& printer, const ProgramFiles& files);

}  // namespace calendar
