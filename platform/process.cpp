#include "platform/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "platform/regular_file.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

namespace {

// A file of the kernel's about a process; empty when the process has gone.
std::string proc_file(int pid, std::string_view name) {
  return read_regular_file("/proc/" + std::to_string(pid) + "/" + std::string(name)).value_or(std::string());
}

// The fields of /proc/<pid>/stat after the name: state, parent, ...; the name itself may hold
// blanks and parentheses, so it ends at the last ')'.
std::string stat_fields(int pid) {
  const std::string text = proc_file(pid, "stat");
  const auto close_paren = text.rfind(')');
  if (close_paren == std::string::npos || close_paren + 2 >= text.size()) return {};
  return text.substr(close_paren + 2);
}

std::optional<int> positive_number(std::string_view digits) {
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

void redirect_to_null(int fd, int flags) {
  UniqueFd null_fd(::open("/dev/null", flags));
  if (!null_fd.valid()) return;
  if (null_fd.get() == fd) {
    // fd was closed and /dev/null took its place: it stays open as fd.
    null_fd.release();
    return;
  }
  dup2(null_fd.get(), fd);
}

char process_state(int pid) {
  const std::string fields = stat_fields(pid);
  return fields.empty() ? 0 : fields[0];
}

std::optional<int> parent_pid(int pid) {
  const std::string fields = stat_fields(pid);
  // "S 1234 ...": the state letter, a blank, the parent.
  if (fields.size() < 3 || fields[1] != ' ') return std::nullopt;
  const std::string_view rest = std::string_view(fields).substr(2);
  return positive_number(rest.substr(0, rest.find(' ')));
}

std::string process_name(int pid) {
  std::string name = proc_file(pid, "comm");
  // One line: the name and its line end.
  if (const auto end = name.find('\n'); end != std::string::npos) name.resize(end);
  return name;
}

std::optional<int> parse_pid(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  return positive_number(text);
}

}  // namespace platform
