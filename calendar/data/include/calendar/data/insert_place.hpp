#pragma once
// Where the sorted insert puts a record, found in the bytes of the data file that are written
// text (platform/files/written_text.hpp) from its start on: those are copied as they stand,
// the rest, from a line start on, goes through the piece reader. Pieces are cut as the reader
// cuts them, so the place is the one the piece by piece insert finds.

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace calendar {

// A stored piece is greater than the new record, the piece compared with its newline (one it
// lacks counts as present: it gets one when the record follows it).
bool goes_after(std::string_view record, std::string_view piece);

struct WrittenStretch {
  bool failed = false;  // reading the file failed
  // The bytes [0, written) are written text; written is the end of the file or a line start.
  off_t written = 0;
  bool at_end = false;  // written is the end of the file
  // The start of the first piece greater than the record, when it lies within the stretch.
  std::optional<off_t> place;
  // The piece before the record's place (place, or the end of the file) lacks its line end.
  bool line_open = false;
};

// Reads the data file from its start (whatever its offset) as far as it is written text.
WrittenStretch find_insert_place(int fd, std::string_view record);

}  // namespace calendar
