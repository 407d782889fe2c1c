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

class ViewerPages {
 public:
  // rows_of(i): the window rows the entry of line i takes (0 when it shows nothing).
  ViewerPages(long count, PageRoom room, std::function<int(long)> rows_of);

  long count() const { return count_; }
  // One past the last line of the page that begins at start (the count at most).
  long end_of(long start) const;
  // The first line of the fullest page that ends just before end (0 at the most).
  long start_before(long end) const;
  // The start of the last page when paging on from the first.
  long last_start() const;
  // Whether the first page holds every line.
  bool one_page() const { return end_of(0) >= count_; }

 private:
  long count_;
  PageRoom room_;
  std::function<int(long)> rows_of_;
  mutable long last_start_ = -1;  // found once: it takes a walk through the whole file
};

}  // namespace calendar
