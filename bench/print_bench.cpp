// Printing at size: the whole list of an appointment file of 10,000 and 1,000,000 lines (with a
// birthday file of 500 lines) printed to a file, side by side with `grep -v` writing the same
// lines to a file. Each run is a child process of its own, so its peak memory is its own; the
// ratios and the peaks are printed after the table.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calendar/print_list.hpp"
#include "calendar/records.hpp"
#include "platform/dos_file.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kBirthdays = 500;

fs::path bench_dir() {
  static const fs::path dir = [] {
    const char* base = std::getenv("KMX_BENCH_DIR");
    fs::path root = base ? fs::path(base) : fs::temp_directory_path();
    std::string pattern = (root / "kmx-print-bench-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

void write_lines(const fs::path& path, long count, const std::function<std::string(long)>& line) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  platform::DosTextWriter writer(fd.get());
  for (long i = 0; i < count; ++i) {
    writer.write(line(i));
    writer.write("\n");
  }
  writer.flush();
}

// The data files of one size: appointments spread over the days of a year, as the entry form
// writes them, and 500 birthdays that the list merges in.
calendar::PrintFiles data_files(long lines) {
  const fs::path dir = bench_dir() / std::to_string(lines);
  const calendar::PrintFiles files{dir / "KALMERIX.TER", dir / "KALMERIX.GEB"};
  if (fs::exists(files.appointments)) return files;
  fs::create_directories(dir);
  write_lines(files.appointments, lines, [lines](long i) {
    const long minute_of_year = i * (365L * 24 * 60 / lines);
    const long day = minute_of_year / (24 * 60);
    return calendar::appointment_line(95, static_cast<int>(1 + day / 31 % 12), static_cast<int>(1 + day % 28),
                                      static_cast<int>(minute_of_year / 60 % 24), static_cast<int>(minute_of_year % 60),
                                      "Termin Nummer " + std::to_string(i));
  });
  write_lines(files.birthdays, kBirthdays, [](long i) {
    return calendar::birthday_line(static_cast<int>(1 + i * 12 / kBirthdays), static_cast<int>(1 + i % 28),
                                   "Geburtstag " + std::to_string(i));
  });
  return files;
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

ChildRun print_in_child(const calendar::PrintFiles& files, const fs::path& out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const calendar::PrintOutcome outcome = calendar::print_all(files, out.string(), {58, {1995, 3, 15, 10, 30}});
    ::_exit(outcome.result == calendar::PrintResult::done ? 0 : 1);
  }
  return wait_child(pid);
}

ChildRun grep_in_child(const fs::path& in, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv{"grep", "-v", "^$", in.string()};
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  return wait_child(pid);
}

std::map<std::string, long> peaks;

void measure(benchmark::State& state, const std::string& name, const std::function<ChildRun()>& run) {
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
  peaks[name + "/" + std::to_string(state.range(0))] = rss;
}

void PrintToFile(benchmark::State& state) {
  const calendar::PrintFiles files = data_files(state.range(0));
  measure(state, "PrintToFile", [&] { return print_in_child(files, files.appointments.parent_path() / "LISTE.TXT"); });
}

void GrepV(benchmark::State& state) {
  const calendar::PrintFiles files = data_files(state.range(0));
  measure(state, "GrepV",
          [&] { return grep_in_child(files.appointments, files.appointments.parent_path() / "grep.out"); });
}

#define KMX_SIZES ->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(GrepV) KMX_SIZES;
BENCHMARK(PrintToFile) KMX_SIZES;

// Keeps the real time per iteration of every run, by name, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void print_summary() const {
    std::printf("\nPrinting against grep -v (real time; aim: within 3x):\n");
    for (const char* size : {"10000", "1000000"}) {
      const auto a = times_.find(std::string("PrintToFile/") + size + "/real_time");
      const auto b = times_.find(std::string("GrepV/") + size + "/real_time");
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("  %8s lines: %5.2fx\n", size, a->second / b->second);
    }
    const auto small = peaks.find("PrintToFile/10000");
    const auto large = peaks.find("PrintToFile/1000000");
    if (small != peaks.end() && large != peaks.end())
      std::printf("Peak memory of printing: %ld kB at 10,000 lines, %ld kB at 1,000,000 lines\n", small->second,
                  large->second);
  }

 private:
  std::map<std::string, double> times_;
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
