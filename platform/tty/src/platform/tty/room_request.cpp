#include "platform/tty/room_request.hpp"

#include <sys/ioctl.h>

#include "platform/files/dos_file.hpp"
#include "platform/terminal/terminal_room.hpp"
#include "platform/tty/ansi.hpp"
#include "platform/tty/restore.hpp"

namespace platform::tty {
namespace {

// A terminal that ignored the request, or gave less, would not give more when asked again.
bool g_asked = false;

}  // namespace

bool ask_for_room(int tty_fd) {
  if (g_asked) return false;
  winsize size{};
  if (ioctl(tty_fd, TIOCGWINSZ, &size) != 0) return false;
  const TerminalSize now{size.ws_row, size.ws_col};
  const auto wanted = room_to_ask_for(now);
  if (!wanted) return false;
  g_asked = true;
  // Armed before the request goes out, so that no ending can come between the two.
  give_back_size_at_end(size_request(now));
  const std::string request = size_request(*wanted);
  (void)write_all(tty_fd, request.data(), request.size());
  return true;
}

}  // namespace platform::tty
