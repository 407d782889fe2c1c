#pragma once
// The sorted insert over the stretch of the data file that is written text from its start on
// (platform/files/written_text.hpp): its bytes, read once and checked as they come, go to the
// temporary file as they stand, in large blocks, and the record at its place; what follows the
// stretch, from where a piece starts, is for the piece reader. Pieces are cut as the reader cuts
// them, so the place is the one the piece by piece insert finds.

#include <sys/types.h>

#include <string_view>

namespace platform {
class DosTextWriter;
}

namespace calendar {

struct WrittenInsert {
  bool failed = false;  // reading the file failed
  // The bytes [0, written) went to the writer, the record among them when placed; written is
  // the end of the file, a line start, or the record's place within a line.
  off_t written = 0;
  bool at_end = false;  // written is the end of the file: the record is placed
  bool placed = false;
};

// Reads the data file from its start (whatever its offset), writing what it holds of written
// text and the record where it goes among those bytes, or behind them at the end of the file.
WrittenInsert insert_into_written(int fd, platform::DosTextWriter& writer, std::string_view record);

}  // namespace calendar
