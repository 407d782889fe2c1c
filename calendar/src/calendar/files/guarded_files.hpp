#pragma once
// The program's own files, which nothing the calendar writes may land on: the appointment and
// birthday files, the program file, the help file, the configuration file and the colour file.
// A backup, a print file, a new data file or the colour file whose name leads to one of them
// (a symlink, a hard link, another spelling) is refused with its function's own failure
// message and nothing is written.

#include "calendar/files/settings.hpp"
#include "platform/files/file_guard.hpp"

namespace calendar {

// The one of them that a writer is there to write, and so is not guarded against.
enum class WrittenFile { none, appointments, birthdays, colors };

platform::FileGuard guarded_files(const ProgramFiles& files, WrittenFile written = WrittenFile::none);

}  // namespace calendar
