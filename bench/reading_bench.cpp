// Reading at size: "Alle Termine" opened and paged to its end with Ende against `cat FILE`, and
// a search for a term on one line against `grep -c TERM FILE` (and `grep -ci`), on appointment
// files of 10,000 and 1,000,000 lines. Each run is a child process of its own, so that its peak
// memory is its own; the ratios are those of the medians of the repetitions
// (--benchmark_repetitions=N, not with --benchmark_display_aggregates_only). The viewer's memory
// beyond that of the same run on an empty file is set against the file's size plus 16 bytes a
// line, the search's against its run on the small file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calendar/colors.hpp"
#include "calendar/records.hpp"
#include "calendar/search.hpp"
#include "calendar/viewer.hpp"
#include "kit/desk.hpp"
#include "platform/dos_file.hpp"
#include "platform/headless_terminal.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

constexpr std::string_view kTerm = "nummer 999999 ";

fs::path bench_dir() {
  static const fs::path dir = [] {
    const char* base = std::getenv("KMX_BENCH_DIR");
    fs::path root = base ? fs::path(base) : fs::temp_directory_path();
    std::string pattern = (root / "kmx-reading-bench-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

// lines appointments "Termin Nummer N" over 31 years, as the editor writes them (76 characters
// and CR LF); 0 lines: an empty file.
fs::path appointment_file(long lines) {
  const fs::path path = bench_dir() / ("KALMERIX-" + std::to_string(lines) + ".TER");
  if (fs::exists(path)) return path;
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  platform::DosTextWriter writer(fd.get());
  for (long i = 0; i < lines; ++i) {
    const int year = static_cast<int>((i * 31 / lines + 90) % 100);
    const long day = i % 336;
    writer.write(calendar::appointment_line(year, static_cast<int>(1 + day / 28), static_cast<int>(1 + day % 28),
                                            static_cast<int>(i % 24), static_cast<int>(i % 60),
                                            "Termin Nummer " + std::to_string(i)));
    writer.write("\n");
  }
  writer.flush();
  return path;
}

struct ChildRun {
  bool ok = false;
  long max_rss_kb = 0;
};

ChildRun wait_child(pid_t pid, int want_exit) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) && WEXITSTATUS(status) == want_exit, usage.ru_maxrss};
}

// A program with standard output to /dev/null.
ChildRun spawn(const std::vector<std::string>& argv, int want_exit) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  return wait_child(pid, want_exit);
}

// A function of the calendar on a headless screen in a forked child, its keys given.
ChildRun in_child(const std::function<void(kit::Desk&, platform::HeadlessTerminal&)>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    platform::ManualClock clock{{1995, 3, 15, 10, 30, 0, 0}};
    platform::HeadlessTerminal terminal{nullptr};
    platform::RecordingSpeaker speaker;
    kit::Desk desk(terminal, clock, speaker);
    work(desk, terminal);
    ::_exit(terminal.script_done() ? 0 : 1);
  }
  return wait_child(pid, 0);
}

ChildRun view_to_the_end(const fs::path& file) {
  return in_child([&file](kit::Desk& desk, platform::HeadlessTerminal& terminal) {
    terminal.push_keys({keys::kEnd, keys::kEsc});
    calendar::all_appointments(desk, calendar::default_colors(), file);
  });
}

ChildRun search_term(const fs::path& file) {
  return in_child([&file](kit::Desk& desk, platform::HeadlessTerminal& terminal) {
    terminal.push_text(kTerm);
    terminal.push_keys({keys::kEnter, keys::kEnter});
    calendar::SearchField field;
    calendar::search(desk, calendar::default_colors(), file, field);
  });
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

void Cat(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return spawn({"cat", file.string()}, 0); });
}

void Viewer(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return view_to_the_end(file); });
}

void GrepCount(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return spawn({"grep", "-c", "Nummer 999999 ", file.string()}, state.range(0) >= 1000000 ? 0 : 1); });
}

void GrepCountCaseFree(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return spawn({"grep", "-ci", std::string(kTerm), file.string()}, state.range(0) >= 1000000 ? 0 : 1); });
}

void Search(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return search_term(file); });
}

#define KMX_SIZES ->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(Cat) KMX_SIZES;
BENCHMARK(Viewer) KMX_SIZES;
BENCHMARK(GrepCount) KMX_SIZES;
BENCHMARK(GrepCountCaseFree) KMX_SIZES;
BENCHMARK(Search) KMX_SIZES;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The repetitions of a run count by their median (the aggregates are left out).
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.str();
      samples_[name].push_back(run.GetAdjustedRealTime());
      times_[name] = median(samples_[name]);
      const auto rss = run.counters.find("max_rss_kB");
      if (rss != run.counters.end()) rss_[name] = std::max(rss_[name], static_cast<double>(rss->second));
    }
  }

  void print_summary() const {
    std::printf("\nRatios (real time):\n");
    for (const char* size : {"10000", "1000000"}) {
      print_ratio("Viewer", "Cat", size, 3.0);
      print_ratio("Search", "GrepCount", size, 3.0);
      print_ratio("Search", "GrepCountCaseFree", size, 3.0);
    }
    std::printf("\nMemory:\n");
    const ChildRun empty = view_to_the_end(appointment_file(0));
    for (const long lines : {10000L, 1000000L}) {
      const auto viewer = rss_.find("Viewer/" + std::to_string(lines) + "/real_time");
      if (viewer == rss_.end()) continue;
      const double grown_kb = viewer->second - static_cast<double>(empty.max_rss_kb);
      const double allowed_kb = (static_cast<double>(fs::file_size(appointment_file(lines))) + 16.0 * lines) / 1024;
      std::printf("  Viewer %8ld lines: %8.0f kB beyond an empty file, allowed %8.0f kB (file + 16 B a line)\n", lines,
                  grown_kb, allowed_kb);
    }
    const auto small = rss_.find("Search/10000/real_time");
    const auto large = rss_.find("Search/1000000/real_time");
    if (small != rss_.end() && large != rss_.end())
      std::printf("  Search: %.0f kB on 10,000 lines, %.0f kB on 1,000,000 lines\n", small->second, large->second);
  }

 private:
  static double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  void print_ratio(const std::string& what, const std::string& floor, const std::string& size, double aim) const {
    const auto a = times_.find(what + "/" + size + "/real_time");
    const auto b = times_.find(floor + "/" + size + "/real_time");
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("  %-6s / %-17s %8s lines: %5.2fx (aim: within %.0fx)\n", what.c_str(), floor.c_str(), size.c_str(),
                a->second / b->second, aim);
  }

  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> times_;
  std::map<std::string, double> rss_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("files in %s\n", bench_dir().c_str());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  std::error_code ec;
  fs::remove_all(bench_dir(), ec);
  benchmark::Shutdown();
  return 0;
}
