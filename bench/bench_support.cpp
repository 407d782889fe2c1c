#include "bench/bench_support.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace bench {

namespace {

fs::path& scratch() {
  static fs::path dir;
  return dir;
}

fs::path make_scratch(const char* name) {
  const char* base = std::getenv("KMX_BENCH_DIR");
  const fs::path root = base ? fs::path(base) : fs::temp_directory_path();
  // mkdtemp replaces the six X in place, so it needs a writable string that ends in them.
  std::string pattern = (root / (std::string(name) + "-XXXXXX")).string();
  return fs::path(::mkdtemp(pattern.data()));
}

}  // namespace

const fs::path& bench_dir() { return scratch(); }

ChildRun wait_child(pid_t pid, int want_exit) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // A child killed by a signal is not ok, whatever want_exit says, since WIFEXITED is false for
  // it.
  return {WIFEXITED(status) && WEXITSTATUS(status) == want_exit, usage.ru_maxrss};
}

ChildRun spawn(const std::vector<std::string>& argv, const fs::path& out, int want_exit) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointers borrow from argv, which outlives the call; argv must hold at least the program's
  // name, as args[0] is what gets looked up.
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  return wait_child(pid, want_exit);
}

ChildRun in_child(const std::function<bool()>& work) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent, whose
  // pending output would otherwise appear twice.
  if (pid == 0) ::_exit(work() ? 0 : 1);
  return wait_child(pid);
}

void measure(benchmark::State& state, const std::function<ChildRun()>& run) {
  long rss = 0;
  for (auto _ : state) {
    const ChildRun result = run();
    if (!result.ok) {
      state.SkipWithError("the run failed");
      return;
    }
    rss = std::max(rss, result.max_rss_kb);
  }
  state.counters["max_rss_kB"] = static_cast<double>(rss);
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const auto& run : runs) {
    // Only the aggregates come when the repetitions are not shown; their median is the one.
    const bool median_of_all = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median_of_all)) continue;
    Samples& samples = samples_[run.run_name.str()];
    if (median_of_all) samples.median = run.GetAdjustedRealTime();
    samples.times.push_back(run.GetAdjustedRealTime());
    for (const auto& [key, value] : run.counters) {
      const auto [kept, is_new] = samples.counters.emplace(key, static_cast<double>(value));
      if (!is_new) kept->second = std::max(kept->second, static_cast<double>(value));
    }
  }
}

std::optional<double> SummaryReporter::median_time(const std::string& name) const {
  const auto found = samples_.find(name);
  if (found == samples_.end() || found->second.times.empty()) return std::nullopt;
  // The initial -1 means that no median aggregate came, so it is worked out from the single times.
  if (found->second.median >= 0) return found->second.median;
  std::vector<double> times = found->second.times;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  // Times 3, 5, 9 give times[1] = 5; times 2, 4, 6, 8 give (4 + 6) / 2 = 5.
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

std::optional<double> SummaryReporter::counter(const std::string& name, const std::string& key) const {
  const auto found = samples_.find(name);
  if (found == samples_.end()) return std::nullopt;
  const auto value = found->second.counters.find(key);
  if (value == found->second.counters.end() || value->second <= 0) return std::nullopt;
  return value->second;
}

std::optional<double> SummaryReporter::ratio(const std::string& what, const std::string& floor) const {
  const auto a = median_time(what);
  const auto b = median_time(floor);
  // Both times are in their own run's unit, so the two benchmarks must use the same one.
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

int run_benchmarks(int argc, char** argv, const char* scratch_name, SummaryReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  scratch() = make_scratch(scratch_name);
  std::printf("files in %s\n", bench_dir().c_str());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The summary comes before the removal, since a reporter may still read files in the scratch
  // directory.
  reporter.print_summary();
  std::error_code ec;
  fs::remove_all(bench_dir(), ec);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
