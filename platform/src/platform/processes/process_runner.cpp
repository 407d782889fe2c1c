#include "platform/processes/process_runner.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <numeric>

#include "platform/processes/child_process.hpp"

extern char** environ;

namespace platform {

namespace {

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The signals the caller's terminal sends from the keyboard while the program runs.
constexpr int kKeyboardSignals[] = {SIGINT, SIGQUIT};

// While the program runs, Ctrl-C and Ctrl-\ are the program's alone, and Ctrl-Z stops this
// process together with it (the program's shell continues both), whatever handlers were there.
class SignalsWhileWaiting {
 public:
  SignalsWhileWaiting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < std::size(kKeyboardSignals); ++i) sigaction(kKeyboardSignals[i], &ignore, &saved_[i]);
    struct sigaction stop = ignore;
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &saved_stop_);
  }
  ~SignalsWhileWaiting() {
    for (std::size_t i = 0; i < std::size(kKeyboardSignals); ++i) sigaction(kKeyboardSignals[i], &saved_[i], nullptr);
    sigaction(SIGTSTP, &saved_stop_, nullptr);
  }
  SignalsWhileWaiting(const SignalsWhileWaiting&) = delete;
  SignalsWhileWaiting& operator=(const SignalsWhileWaiting&) = delete;

 private:
  struct sigaction saved_[std::size(kKeyboardSignals)]{};
  struct sigaction saved_stop_ {};
};

RunOutcome not_started(int error) { return {false, 0, error}; }

}  // namespace

Environment::Environment(std::vector<std::string> entries, std::size_t capacity)
    : entries_(std::move(entries)), capacity_(capacity) {}

Environment Environment::of_process() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  const long arg_max = sysconf(_SC_ARG_MAX);
  return Environment(std::move(entries), arg_max > 0 ? static_cast<std::size_t>(arg_max) / 2 : kNoLimit);
}

std::vector<std::string>::iterator Environment::find(std::string_view name) {
  return std::find_if(entries_.begin(), entries_.end(), [name](const std::string& e) { return name_of(e) == name; });
}

std::vector<std::string>::const_iterator Environment::find(std::string_view name) const {
  return std::find_if(entries_.begin(), entries_.end(), [name](const std::string& e) { return name_of(e) == name; });
}

std::size_t Environment::size_in_bytes() const {
  return std::accumulate(entries_.begin(), entries_.end(), std::size_t{0},
                         [](std::size_t sum, const std::string& e) { return sum + e.size() + 1; });
}

std::optional<std::string> Environment::get(std::string_view name) const {
  const auto entry = find(name);
  if (entry == entries_.end()) return std::nullopt;
  return entry->substr(name.size() + 1);
}

bool Environment::set(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('=') != std::string_view::npos) return false;
  std::string entry = std::string(name) + "=" + std::string(value);
  const auto old = find(name);
  const std::size_t old_size = old == entries_.end() ? 0 : old->size() + 1;
  if (size_in_bytes() - old_size + entry.size() + 1 > capacity_) return false;
  if (old == entries_.end()) {
    entries_.push_back(std::move(entry));
  } else {
    *old = std::move(entry);
  }
  return true;
}

void Environment::unset(std::string_view name) {
  const auto entry = find(name);
  if (entry != entries_.end()) entries_.erase(entry);
}

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) return std::string(name);
  for (;;) {
    const auto colon = search_path.find(':');
    const std::string_view dir = search_path.substr(0, colon);
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(name);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

RunOutcome ForkExecRunner::start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                                          int handed_fd) {
  ChildRequest request;
  request.argv = argv;
  request.environment = &environment;
  if (console_ >= 0) request.input = request.output = request.error = ChildFile::of(console_);
  request.handed_fd = handed_fd;
  request.default_signals = true;
  const SignalsWhileWaiting signals;
  Child child = start_child(request);
  if (!child.started()) return not_started(child.error());
  return {true, child.wait().value_or(0), 0};
}

RunOutcome RecordingRunner::start_and_wait(const std::vector<std::string>& argv, const Environment& environment,
                                           int handed_fd) {
  runs.push_back({argv, environment.entries(), handed_fd});
  if (while_running) while_running();
  return outcome;
}

}  // namespace platform
