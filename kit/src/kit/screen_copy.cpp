#include "kit/screen_copy.hpp"

#include <algorithm>
#include <new>

#include "kit/desk_state.hpp"

namespace kit {

std::optional<ScreenCopy> copy_screen(Desk& desk) {
  const platform::Screen& screen = inner(desk).screen;
  ScreenCopy copy;
  try {
    copy.cells_.assign(screen.cells().begin(), screen.cells().end());
  } catch (const std::bad_alloc&) {
    desk.set_error(Error::memory);
    return std::nullopt;
  }
  copy.cursor_ = screen.cursor();
  return copy;
}

bool put_screen(Desk& desk, const ScreenCopy& copy) {
  platform::Screen& screen = inner(desk).screen;
  if (copy.cells_.size() != screen.cells().size()) return desk.fail(Error::memory);
  std::copy(copy.cells_.begin(), copy.cells_.end(), screen.cells().begin());
  screen.cursor() = copy.cursor_;
  return true;
}

}  // namespace kit
