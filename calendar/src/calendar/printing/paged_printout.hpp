#pragma once
// Printing every appointment and birthday as one paged list: the header with date and time,
// the appointments in file order with the birthdays merged in by month and day, the rest of the
// birthdays at the end, page breaks with "Seite n" and a final form feed.
//
// Where the list goes is the printer name (print_output.hpp).

#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/files/birthday_table.hpp"
#include "calendar/printing/print_output.hpp"
#include "platform/pc/clock.hpp"

namespace calendar {

struct PrintLayout {
  int page_length = 58;
  platform::DateTime now;  // the header's date and time
};

// Writes the whole list from the appointment file open at fd; true when the file held at least
// one line (the found flag). read_failed tells a read error apart from the end of the file.
struct PrintoutWritten {
  bool found = false;
  bool read_failed = false;
};
PrintoutWritten write_printout(int appointments_fd, const BirthdayTable& birthdays, const PrintLayout& layout,
                               PrintOutput& out);

enum class PrintResult {
  done,
  appointments_unreadable,  // 402: nothing printed (or a read failed while printing)
  printer_not_ready,        // 401: the output did not open, or a write, the close or the spooler failed
};

struct PrintOutcome {
  PrintResult result = PrintResult::done;
  bool found = false;  // the appointment file held a line
};

// Print all: the appointment file and the birthday file to the printer name.
PrintOutcome print_all(const ProgramFiles& files, const std::string& printer, const PrintLayout& layout);

}  // namespace calendar
