// What every benchmark here shares: a scratch directory for its files, runs in child processes
// whose peak memory is their own, a console reporter that keeps the median real time and the
// peak memory of each run for a summary after the table, and the main function.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// The directory of this run's files, under KMX_BENCH_DIR or the system's temporary directory;
// run_benchmarks makes it and removes it at the end.
const fs::path& bench_dir();

struct ChildRun {
  bool ok = false;
  long max_rss_kb = 0;
};

// Waits for the child and takes its peak memory; ok when it exits with want_exit.
ChildRun wait_child(pid_t pid, int want_exit = 0);

// A program found on the path, its standard output into out (a new file, or /dev/null).
ChildRun spawn(const std::vector<std::string>& argv, const fs::path& out = "/dev/null", int want_exit = 0);

// Work done in a forked child; the child exits with 0 when the work says it went well.
ChildRun in_child(const std::function<bool()>& work);

// Times each run and fails the benchmark at the first run that fails; the largest peak memory
// of the runs goes into the counter max_rss_kB.
void measure(benchmark::State& state, const std::function<ChildRun()>& run);

// Keeps the real time and the counters of every repetition, by run name
// ("GrepVToFile/10000/real_time"), and prints a summary of its own after the table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  virtual void print_summary() const = 0;

 protected:
  // The median of the repetitions of that run, if it ran.
  std::optional<double> median_time(const std::string& name) const;
  // The largest peak memory of the repetitions of that run, if it counted one.
  std::optional<double> peak_kb(const std::string& name) const { return counter(name, "max_rss_kB"); }
  // The largest value of a counter over the repetitions of that run, if it counted one.
  std::optional<double> counter(const std::string& name, const std::string& key) const;
  // time(what) / time(floor), if both ran and the floor took time.
  std::optional<double> ratio(const std::string& what, const std::string& floor) const;

 private:
  struct Samples {
    std::vector<double> times;
    double median = -1;                      // as the aggregates report it, when they come
    std::map<std::string, double> counters;  // the largest value of each
  };
  std::map<std::string, Samples> samples_;
};

// main: runs the benchmarks of the command line with the reporter, its files in a scratch
// directory whose name begins with scratch_name, and prints the reporter's summary.
int run_benchmarks(int argc, char** argv, const char* scratch_name, SummaryReporter& reporter);

}  // namespace bench
