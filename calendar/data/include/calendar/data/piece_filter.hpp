#pragma once
// The one way the rewrites leave pieces out: a piece kept after the rest of its line was left
// out gets a line end of its own. A template, so that a filter that runs once a line is called
// directly and not through a function object.

#include <string_view>

#include "platform/files/dos_text.hpp"

namespace calendar {

// Copies the reader's pieces for which keep(piece) holds into the writer.
template <typename Keep>
void filter_pieces(platform::DosTextReader& reader, platform::DosTextWriter& writer, Keep&& keep) {
  std::string_view piece;
  bool line_open = false;
  bool dropped_since = false;
  while (reader.next(piece)) {
    if (!keep(piece)) {
      dropped_since = true;
      continue;
    }
    if (line_open && dropped_since) writer.write("\n");
    writer.write(piece);
    line_open = piece.empty() || piece.back() != '\n';
    dropped_since = false;
  }
  if (line_open && dropped_since) writer.write("\n");
}

}  // namespace calendar
