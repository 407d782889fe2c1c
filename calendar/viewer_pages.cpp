#include "calendar/viewer_pages.hpp"

#include <utility>

namespace calendar {

ViewerPages::ViewerPages(long count, PageRoom room, std::function<int(long)> rows_of)
    : count_(count), room_(room), rows_of_(std::move(rows_of)) {}

// An entry always fits on a page of its own, however many rows it takes.
long ViewerPages::end_of(long start) const {
  long end = start;
  int rows = 0;
  while (end < count_ && end - start < room_.lines) {
    const int more = rows_of_(end);
    if (end > start && rows + more > room_.rows) break;
    rows += more;
    ++end;
  }
  return end;
}

long ViewerPages::start_before(long end) const {
  long start = end;
  int rows = 0;
  while (start > 0 && end - start < room_.lines) {
    const int more = rows_of_(start - 1);
    if (start < end && rows + more > room_.rows) break;
    rows += more;
    --start;
  }
  return start;
}

long ViewerPages::last_start() const {
  if (last_start_ >= 0) return last_start_;
  long start = 0;
  for (long end = end_of(0); end < count_; end = end_of(start)) start = end;
  last_start_ = start;
  return start;
}

}  // namespace calendar
