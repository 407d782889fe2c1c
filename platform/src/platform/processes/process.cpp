#include "platform/processes/process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "platform/files/regular_file.hpp"
#include "platform/files/unique_fd.hpp"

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

// The blank-separated fields of text, in order.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto start = text.find_first_not_of(" \n");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const auto end = std::min(text.find_first_of(" \n"), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return out;
}

std::optional<long long> number_of(std::string_view digits) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The kernel writes a terminal's device number with the minor's low byte in bits 0 to 7, the
// major in bits 8 to 19 and the minor's other bits above.
std::uint64_t device_of_tty_nr(long long tty_nr) {
  const auto major_part = static_cast<unsigned>((tty_nr >> 8) & 0xfff);
  const auto minor_part = static_cast<unsigned>((tty_nr & 0xff) | ((tty_nr >> 12) & 0xfff00));
  return makedev(major_part, minor_part);
}

// The inodes of the sockets a process has open, read from its file links ("socket:[123]").
std::vector<std::string> socket_inodes(int pid) {
  std::vector<std::string> inodes;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return inodes;
  while (const dirent* e = readdir(d)) {
    char target[64] = {};
    const ssize_t n = readlinkat(dirfd(d), e->d_name, target, sizeof target - 1);
    const std::string_view link(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (link.starts_with("socket:[") && link.ends_with(']')) inodes.emplace_back(link.substr(8, link.size() - 9));
  }
  closedir(d);
  return inodes;
}

}  // namespace

std::optional<ProcessTerminal> process_terminal(int pid) {
  // After the state: parent, process group, session, terminal, its foreground process group.
  const std::string stat = stat_fields(pid);
  const std::vector<std::string_view> fields = words(stat);
  if (fields.size() < 6) return std::nullopt;
  const auto group = number_of(fields[2]);
  const auto tty_nr = number_of(fields[4]);
  const auto foreground = number_of(fields[5]);
  if (!group || !tty_nr || !foreground || *tty_nr == 0) return std::nullopt;
  return ProcessTerminal{device_of_tty_nr(*tty_nr), *foreground == *group};
}

std::optional<std::uint64_t> terminal_device(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

std::vector<std::string> listening_socket_paths(int pid) {
  constexpr std::string_view kListening = "00010000";
  const std::vector<std::string> inodes = socket_inodes(pid);
  std::vector<std::string> paths;
  if (inodes.empty()) return paths;
  // One socket a line: number, references, protocol, flags, type, state, inode, path.
  const std::string table = read_regular_file("/proc/net/unix").value_or(std::string());
  std::string_view rest = table;
  while (!rest.empty()) {
    const std::string_view line = rest.substr(0, std::min(rest.find('\n'), rest.size()));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    const std::vector<std::string_view> fields = words(line);
    if (fields.size() < 8 || fields[3] != kListening || !fields[7].starts_with('/')) continue;
    // The path runs to the end of the line, blanks included.
    const std::string_view path = line.substr(static_cast<std::size_t>(fields[7].data() - line.data()));
    if (std::find(inodes.begin(), inodes.end(), fields[6]) != inodes.end()) paths.emplace_back(path);
  }
  return paths;
}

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
