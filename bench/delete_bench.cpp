// Deleting the old appointments of a file of 10,000 and of 1,000,000 lines against `grep -v`
// writing the same kept lines to a file, side by side in one run. Half the lines are old
// (1990..1994 on 15.03.95), the other half lie in 1996..1999 and 2000..2020. Each deletion runs
// in a child of its own on a fresh copy of the file, so that its peak memory is its own; the
// ratios and the peak memory of each run are printed after the table.
//
//   build/bench/kmx_delete_bench                          files in the system's temporary directory
//   KMX_BENCH_DIR=/dev/shm build/bench/kmx_delete_bench   files in memory

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "calendar/delete_lines.hpp"
#include "calendar/records.hpp"
#include "calendar/store.hpp"
#include "platform/dos_text.hpp"
#include "platform/unique_fd.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kToday = "950315";
constexpr const char* kOldLines = "^9[0-4]";  // the same lines for grep

fs::path bench_dir() {
  static const fs::path dir = [] {
    const char* base = std::getenv("KMX_BENCH_DIR");
    const fs::path root = base ? fs::path(base) : fs::temp_directory_path();
    std::string pattern = (root / "kmx-delete-bench-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

// The appointment file of a size, in the order the store keeps: 2000..2020, then 1990..1999
// without 1995.
fs::path original(long lines) {
  const fs::path file = bench_dir() / ("KALMERIX-" + std::to_string(lines) + ".TER");
  if (fs::exists(file)) return file;
  platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  platform::DosTextWriter writer(fd.get());
  const int years[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                       15, 16, 17, 18, 19, 20, 90, 91, 92, 93, 94, 96, 97, 98, 99};
  // As many lines in 1990..1994 as in all the kept years together.
  const long kept_per_year = lines / 2 / 25 + 1;
  const long old_per_year = lines / 2 / 5 + 1;
  long written = 0;
  for (const int year : years) {
    const long per_year = year >= 90 && year <= 94 ? old_per_year : kept_per_year;
    for (long i = 0; i < per_year && written < lines; ++i, ++written) {
      const long minute = i * (365L * 24 * 60 / per_year);
      const long day = minute / (24 * 60);
      writer.write(calendar::appointment_line(year, static_cast<int>(1 + day / 31 % 12), static_cast<int>(1 + day % 28),
                                              static_cast<int>(minute / 60 % 24), static_cast<int>(minute % 60),
                                              "Termin Nummer " + std::to_string(written)));
      writer.write("\n");
    }
  }
  writer.flush();
  return file;
}

struct ChildRun {
  bool ok = false;
  long max_rss_kb = 0;
};

ChildRun wait_child(pid_t pid) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss};
}

// grep -v with its standard output into a file.
ChildRun grep_kept_lines(const fs::path& from, const fs::path& to) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv = {"grep", "-v", kOldLines, from.string()};
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  return wait_child(pid);
}

ChildRun delete_old(const fs::path& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const auto result = calendar::delete_old_lines(file, kToday, bench_dir() / calendar::kTempFileName);
    ::_exit(result.status == calendar::StoreStatus::ok && result.removed > 0 ? 0 : 1);
  }
  return wait_child(pid);
}

void measure(benchmark::State& state, const std::function<ChildRun()>& prepare_and_run) {
  long rss = 0;
  for (auto _ : state) {
    const ChildRun result = prepare_and_run();
    if (!result.ok) {
      state.SkipWithError("the run failed");
      return;
    }
    rss = std::max(rss, result.max_rss_kb);
  }
  state.counters["max_rss_kB"] = static_cast<double>(rss);
}

void DeleteOld(benchmark::State& state) {
  const fs::path from = original(state.range(0));
  const fs::path work = bench_dir() / "KALMERIX.TER";
  measure(state, [&] {
    state.PauseTiming();
    fs::copy_file(from, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    return delete_old(work);
  });
}

void GrepV(benchmark::State& state) {
  const fs::path from = original(state.range(0));
  measure(state, [&] { return grep_kept_lines(from, bench_dir() / "kept"); });
}

#define KMX_SIZES ->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(GrepV) KMX_SIZES;
BENCHMARK(DeleteOld) KMX_SIZES;

// Keeps each run's real time and peak memory, by name, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      const auto rss = run.counters.find("max_rss_kB");
      if (rss != run.counters.end()) rss_[run.benchmark_name()] = rss->second.value;
    }
  }

  void print_summary() const {
    std::printf("\nDeleteOld / GrepV (real time; aim: within 3x), peak memory:\n");
    for (const char* size : {"10000", "1000000"}) {
      const std::string d = std::string("DeleteOld/") + size + "/real_time";
      const std::string g = std::string("GrepV/") + size + "/real_time";
      if (!times_.contains(d) || !times_.contains(g) || times_.at(g) <= 0) continue;
      std::printf("  %8s lines: %5.2fx   delete %6.0f kB, grep %6.0f kB\n", size, times_.at(d) / times_.at(g),
                  rss_.count(d) ? rss_.at(d) : 0.0, rss_.count(g) ? rss_.at(g) : 0.0);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> rss_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("files in %s\n", bench_dir().c_str());
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  std::error_code ec;
  fs::remove_all(bench_dir(), ec);
  benchmark::Shutdown();
  return 0;
}
