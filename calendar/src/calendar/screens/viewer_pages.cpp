#include "calendar/screens/viewer_pages.hpp"

#include <algorithm>
#include <utility>

namespace calendar {

ViewerPages::ViewerPages(long count, PageRoom room, LineRows lines)
    : count_(count), room_(room), lines_(std::move(lines)) {}

// An entry always fits on a page of its own, however many rows it takes.
long ViewerPages::end_of(long start) const {
  const long most = std::min(count_, start + room_.lines);
  if (rows_cannot_end(start, most)) return most;
  long end = start;
  int rows = 0;
  while (end < count_ && end - start < room_.lines) {
    const int more = lines_.rows(end);
    if (end > start && rows + more > room_.rows) break;
    rows += more;
    ++end;
  }
  return end;
}

long ViewerPages::start_before(long end) const {
  const long least = std::max(0L, end - room_.lines);
  if (rows_cannot_end(least, end)) return least;
  long start = end;
  int rows = 0;
  while (start > 0 && end - start < room_.lines) {
    const int more = lines_.rows(start - 1);
    if (start < end && rows + more > room_.rows) break;
    rows += more;
    --start;
  }
  return start;
}

bool ViewerPages::rows_cannot_end(long from, long to) const {
  return room_.rows >= room_.lines && !lines_.any_may_wrap(from, to);
}

long ViewerPages::last_start() const {
  if (last_start_ >= 0) return last_start_;
  long start = 0;
  for (long end = end_of(0); end < count_; end = end_of(start)) start = end;
  last_start_ = start;
  return start;
}

}  // namespace calendar
