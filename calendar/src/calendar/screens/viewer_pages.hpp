#pragma once
// Where the pages of "Alle Termine" begin and end. A page holds at most 18 lines of the file and
// no more entries than the window shows at once: an entry that wraps takes two of its rows, and
// a line that shows nothing takes none but still one of the 18. Positions count lines from 0;
// a page is the lines [start, end).

#include <functional>

namespace calendar {

struct PageRoom {
  long lines;  // at most this many lines a page
  int rows;    // window rows for their entries
};

// What the pages need to know of line i: the window rows its entry takes (0 when it shows
// nothing), and, at no cost, whether one of the lines [from, to) may take more than one. While
// the lines of a page take a row at most, no page of a room with a row for each line needs to
// ask for their rows.
struct LineRows {
  std::function<int(long)> rows;
  std::function<bool(long from, long to)> any_may_wrap;
};

class ViewerPages {
 public:
  ViewerPages(long count, PageRoom room, LineRows lines);

  long count() const { return count_; }
  // One past the last line of the page that begins at start (the count at most).
  long end_of(long start) const;
  // The start of the fullest page whose last line is the one before end (never before 0).
  long start_before(long end) const;
  // The start of the last page when paging on from the first.
  long last_start() const;
  // Whether the first page holds every line.
  bool one_page() const { return end_of(0) >= count_; }

 private:
  // Whether no line of [from, to) may take more than a row, so that the rows cannot end a page
  // before its lines do.
  bool rows_cannot_end(long from, long to) const;

  long count_;
  PageRoom room_;
  LineRows lines_;
  mutable long last_start_ = -1;  // found once: it takes a walk through the whole file
};

}  // namespace calendar
