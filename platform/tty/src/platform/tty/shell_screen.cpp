#include "platform/tty/shell_screen.hpp"

#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <string>

namespace platform::tty {

namespace {

constexpr auto kReportTimeout = std::chrono::milliseconds(300);
constexpr std::string_view kAskPosition = "\x1b[6n";

// A number at the start of text, and what follows it.
std::optional<int> leading_number(std::string_view& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{}) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// What the terminal answers until its report ends or the time is up.
std::string read_report(int fd) {
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + kReportTimeout;
  while (reply.find('R') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      char buf[64];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) reply.append(buf, static_cast<std::size_t>(n));
    }
  }
  return reply;
}

}  // namespace

std::optional<CursorPosition> parse_position_report(std::string_view reply) {
  const auto start = reply.rfind("\x1b[");
  if (start == std::string_view::npos) return std::nullopt;
  reply.remove_prefix(start + 2);
  const auto row = leading_number(reply);
  if (!row || !reply.starts_with(';')) return std::nullopt;
  reply.remove_prefix(1);
  const auto col = leading_number(reply);
  if (!col || !reply.starts_with('R')) return std::nullopt;
  return CursorPosition{*row, *col};
}

std::optional<CursorPosition> cursor_position(int fd, const termios& modes) {
  termios quiet = modes;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &quiet);
  std::string reply;
  if (write(fd, kAskPosition.data(), kAskPosition.size()) == static_cast<ssize_t>(kAskPosition.size())) {
    reply = read_report(fd);
  }
  tcsetattr(fd, TCSANOW, &modes);
  return parse_position_report(reply);
}

void move_cursor(int fd, CursorPosition position) {
  const std::string move = "\x1b[" + std::to_string(position.row) + ";" + std::to_string(position.col) + "H";
  [[maybe_unused]] const ssize_t n = write(fd, move.data(), move.size());
}

}  // namespace platform::tty
