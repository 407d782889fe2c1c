#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {
namespace {

// Later steps win: inherited variables come first, unset_env removes from them, and options.env is
// applied last, so a name in both ends up set.
std::vector<std::string> build_environment(const RunOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Splitting at the first '=' turns "A=b=c" into name A and value "b=c"; an entry without '='
    // is dropped.
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& name : options.unset_env) env.erase(name);
  for (const auto& [name, value] : options.env) env[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into strings, which must stay alive and unchanged until execve; the closing
// null marks the end of the array for it.
std::vector<char*> as_argv(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Milliseconds left until the deadline for poll; -1 (no limit) without one.
int poll_wait(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  // A deadline already past gives 0, since a negative number would make poll wait without limit.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Feeds input to the child and drains its two output pipes until both close; false when the
// deadline came first.
bool exchange(int in_fd, int out_fd, int err_fd, const std::string& input, RunResult& result,
              const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  std::size_t written = 0;
  // With nothing to send, closing at once gives a reading child end of file instead of a wait.
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  char buf[65536];
  // A closed descriptor becomes -1 and is left out of the next poll, and its index stays -1 with
  // it.
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (out_fd >= 0) {
      fds[n] = {out_fd, POLLIN, 0};
      out_i = n++;
    }
    if (err_fd >= 0) {
      fds[n] = {err_fd, POLLIN, 0};
      err_i = n++;
    }
    if (in_fd >= 0) {
      fds[n] = {in_fd, POLLOUT, 0};
      in_i = n++;
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(n), poll_wait(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      for (const int fd : {in_fd, out_fd, err_fd})
        if (fd >= 0) close(fd);
      return false;
    }
    auto drain = [&](int index, int& fd, std::string& sink) {
      // A hangup leads to a read as well, because output may still sit in the pipe after the child
      // has gone.
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      const ssize_t got = read(fd, buf, sizeof buf);
      if (got > 0) {
        sink.append(buf, static_cast<std::size_t>(got));
      } else {
        close(fd);
        fd = -1;
      }
    };
    drain(out_i, out_fd, result.out);
    drain(err_i, err_fd, result.err);
    if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t put = write(in_fd, input.data() + written, input.size() - written);
      // A write may take only part of the input, so written marks where the next one resumes. A
      // failed write, as when the child has closed its input, ends the feeding while the output is
      // still drained.
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put <= 0 || written == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  return true;
}

// A sanitizer build's program refuses to start when a library is preloaded ahead of the
// sanitizer runtime, unless its options allow that order; other builds ignore the variable.
void allow_preloading_under_sanitizers(RunOptions& options) {
  const auto given = options.env.find("ASAN_OPTIONS");
  const char* inherited = std::getenv("ASAN_OPTIONS");
  // The caller's value goes before the inherited one, the same precedence build_environment
  // applies. "detect_leaks=0" becomes "detect_leaks=0:verify_asan_link_order=0"; a value that
  // already names the option is left alone.
  std::string value = given != options.env.end() ? given->second : inherited ? inherited : "";
  if (value.find("verify_asan_link_order") != std::string::npos) return;
  options.env["ASAN_OPTIONS"] = value.empty() ? "verify_asan_link_order=0" : value + ":verify_asan_link_order=0";
}

// The faked clock is libfaketime preloaded directly: the faketime wrapper's shared semaphore
// sometimes fails to open ("sem_open: File exists") when many tests start programs at once.
RunOptions with_faked_clock(RunOptions options) {
  if (options.faketime.empty()) return options;
  const std::string library = faketime_library();
  if (library.empty()) throw std::runtime_error("libfaketime is not installed");
  const auto existing = options.env.find("LD_PRELOAD");
  options.env["LD_PRELOAD"] = existing == options.env.end() ? library : library + ":" + existing->second;
  const char first = options.faketime.front();
  // A plain time gets an '@' in front, so "1995-03-15 10:30:00" is passed as "@1995-03-15
  // 10:30:00"; values starting with '@', '+' or '-' go through unchanged.
  options.env["FAKETIME"] = first == '@' || first == '+' || first == '-' ? options.faketime : "@" + options.faketime;
  return options;
}

// The child's options: the faked clock, and whatever a preload needs.
RunOptions prepared(const RunOptions& given) {
  // The clock comes first because it may set the LD_PRELOAD that the next test looks for.
  RunOptions options = with_faked_clock(given);
  if (options.env.count("LD_PRELOAD") || std::getenv("LD_PRELOAD")) allow_preloading_under_sanitizers(options);
  return options;
}

constexpr std::string_view kSharedMemory = "/dev/shm/";

// The /dev/shm files of faked clocks that a process has mapped.
std::vector<std::filesystem::path> mapped_clock_files(const std::string& pid) {
  std::vector<std::filesystem::path> files;
  std::ifstream maps("/proc/" + pid + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto at = line.find(kSharedMemory);
    if (at == std::string::npos || line.find("faketime_", at) == std::string::npos) continue;
    std::filesystem::path file = line.substr(at);
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
  }
  return files;
}

bool mapped_by_any_process(const std::filesystem::path& file) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    const auto mapped = mapped_clock_files(name);
    if (std::find(mapped.begin(), mapped.end(), file) != mapped.end()) return true;
  }
  return false;
}

// Clock files noted and not yet removed, for as long as a copy in the background uses them.
class PendingClockFiles {
 public:
  PendingClockFiles() = default;
  ~PendingClockFiles() { remove_unused(); }
  PendingClockFiles(const PendingClockFiles&) = delete;
  PendingClockFiles& operator=(const PendingClockFiles&) = delete;
  PendingClockFiles(PendingClockFiles&&) = delete;
  PendingClockFiles& operator=(PendingClockFiles&&) = delete;
  void note(const std::filesystem::path& file) {
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  }
  void remove_unused() {
    std::erase_if(files_, [](const std::filesystem::path& file) {
      std::error_code ec;
      if (!std::filesystem::exists(file, ec)) return true;
      return !mapped_by_any_process(file) && std::filesystem::remove(file, ec);
    });
  }

 private:
  std::vector<std::filesystem::path> files_;
};

PendingClockFiles pending_clock_files;

}  // namespace

void release_faked_clock_of(int pid) {
  const std::string id = std::to_string(pid);
  for (const std::string& name : {"faketime_shm_" + id, "sem.faketime_sem_" + id})
    pending_clock_files.note(std::string(kSharedMemory) + name);
  pending_clock_files.remove_unused();
}

std::string faketime_library() {
  for (const char* pattern : {"/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib*/faketime/libfaketime.so.1",
                              "/usr/local/lib/faketime/libfaketime.so.1"}) {
    glob_t found{};
    const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    // The path is copied out before globfree releases the list it points into.
    std::string path = any ? found.gl_pathv[0] : "";
    globfree(&found);
    if (any) return path;
  }
  return {};
}

std::filesystem::path bin_dir() { return KMX_BIN_DIR; }

RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::vector<std::string> argv_strings{program.string()};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  auto env_strings = build_environment(prepared(options));
  auto argv = as_argv(argv_strings);
  auto envp = as_argv(env_strings);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  (void)signal(SIGPIPE, SIG_IGN);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (options.timeout.count() > 0) deadline = std::chrono::steady_clock::now() + options.timeout;
  if (!exchange(in_pipe[1], out_pipe[0], err_pipe[0], options.input, result, deadline)) {
    result.timed_out = true;
    kill(pid, SIGKILL);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  release_faked_clock_of(pid);
  return result;
}

std::filesystem::path short_temp_directory() {
  // Room for the scratch directory's own name and a few levels below it within one window row.
  constexpr std::size_t kShortEnough = 20;
  const auto temp = std::filesystem::temp_directory_path();
  if (temp.string().size() <= kShortEnough) return temp;
  for (const char* place : {"/tmp", "/var/tmp", "/dev/shm"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(place, ec) && ::access(place, W_OK | X_OK) == 0) return place;
  }
  return temp;
}

ScratchDir::ScratchDir() : ScratchDir(std::filesystem::temp_directory_path()) {}

ScratchDir::ScratchDir(const std::filesystem::path& base) {
  std::random_device rd;
  for (;;) {
    path_ = base / ("kmx-test-" + std::to_string(rd()) + std::to_string(getpid()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Owner permissions are put back in case a test took them from the directory, and the error_code
  // forms keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path install_program_copy(const std::filesystem::path& dir, const std::string& program_file,
                                           const std::string& as_name) {
  const auto target = dir / as_name;
  // A failure to copy the program throws, while one to copy the help file is ignored through ec.
  std::filesystem::copy_file(bin_dir() / program_file, target, std::filesystem::copy_options::overwrite_existing);
  const auto help = bin_dir() / "KALMERIX.HLP";
  std::error_code ec;
  if (std::filesystem::exists(help))
    std::filesystem::copy_file(help, dir / "KALMERIX.HLP", std::filesystem::copy_options::overwrite_existing, ec);
  return target;
}

}  // namespace testsupport
