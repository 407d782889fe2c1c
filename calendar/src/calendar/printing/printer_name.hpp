#pragma once
// The printer name, held as the file system takes a name (UTF-8, as every path of the program)
// whichever way it came in: the command line and a configuration file written on this system
// give UTF-8, the dialog and a configuration file from the DOS version give code page 437. The
// screen shows it in code page 437. The device names LPT1, LPT2, LPT3 and PRN (any case, a
// trailing colon allowed) stand in capitals wherever they come from; any other name is a path,
// kept as it stands, since a path in capitals may name another file.

#include <cstddef>
#include <string>
#include <string_view>

namespace calendar {

// LPT1, LPT2, LPT3 or PRN in any case, a trailing colon allowed.
bool is_printer_device(std::string_view name);

// A name given in UTF-8 (the command line).
std::string printer_name_from_utf8(std::string_view utf8);

// A name in code page 437 (typed on the screen, or from a DOS text file).
std::string printer_name_from_cp437(std::string_view cp437);

// The name on the screen, in code page 437.
std::string shown_printer_name(std::string_view name);

// The name on the screen in at most room characters: a longer one as "..." and its end.
std::string shortened_printer_name(std::string_view name, std::size_t room);

}  // namespace calendar
