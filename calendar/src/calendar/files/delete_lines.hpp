#pragma once
// What the deletions remove, apart from their windows. A line is every piece the line readers
// deliver up to its line end (platform::DosTextReader): an overlong hand-edited line is judged
// by its first piece alone and goes or stays whole, so no piece of it is glued onto the next.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "calendar/data/store.hpp"

namespace calendar {

// Whether the appointment line (its first piece) is old on the day of today_key (yymmdd). A line
// led by six digits is old when its date, the year read with the year window, lies before
// today. Any other line is old when it sorts before today's key as text (the line with its
// newline against the six characters, unsigned): empty lines and those below "0" are old.
bool is_old_line(std::string_view first_piece, std::string_view today_key);

struct OldDeletion {
  StoreStatus status = StoreStatus::ok;
  long removed = 0;  // lines left out; 0 unless the status is ok
};

// Rewrites the appointment file without its old lines (always, also when none is old).
OldDeletion delete_old_lines(const std::filesystem::path& appointments, std::string_view today_key,
                             const RewritePlace& place = RewritePlace());

// What one reading of a data file gave: the lines answered yes, and whether any line was asked.
struct Answers {
  std::vector<FileLine> chosen;
  bool asked = false;
  bool read_failed = false;
};

// Reads the open file once and asks about every line whose first piece begins with key; ask
// gets that first piece and answers true for removal. Nothing is written.
Answers ask_about_lines(int fd, std::string_view key, const std::function<bool(std::string_view first_piece)>& ask);

}  // namespace calendar
