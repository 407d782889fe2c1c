#pragma once
// Bytes of a DOS text file as DosTextWriter writes them: every LF directly after a CR, every CR
// directly before an LF, no Ctrl-Z. Read back and written again they come out the same, so a
// rewrite may copy such a stretch as it stands instead of reading it piece by piece.

#include <cstddef>

#include "platform/text/line_scan.hpp"

namespace platform {

// The index of the first byte of data[0, size) at which the bytes stop being written text: a
// Ctrl-Z, an LF not after a CR, or the byte after a CR that is not an LF. before is the byte
// in front of data[0] ('\0' at the start of a file). size when there is none: a CR last in data
// is then decided by the byte after it, the first of the next call.
std::size_t written_text_length(const char* data, std::size_t size, char before, const LineScan& scan = LineScan());

}  // namespace platform
