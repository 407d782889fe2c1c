// The speed table: every benchmark of the programs against its floor, each row the medians of
// the repetitions (--benchmark_repetitions=N) of one size, with the peak memory of the
// program's runs. Google Benchmark's own table comes first; the speed table ends the output,
// so that a script can add rows of its own below it.

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_support.hpp"
#include "platform/text/line_scan.hpp"
#include "platform/text/text_format.hpp"

namespace {

using namespace bench;

// One row: a benchmark and its floor, by the names Google Benchmark gives their runs without
// the size ("Listing" and "0" make "Listing/1000000/0/real_time").
struct Row {
  const char* what;
  const char* layout;
  const char* run;
  const char* args;  // behind the size, "" for none
  const char* floor;
  const char* floor_run;
};

// In the order of the table; layouts 0 fixed, 1 varying, 2 this year; searches 0 no hit, 1 1 %.
constexpr Row kRows[] = {
    {"`/L`", "fixed", "Listing", "0", "cat", "Cat"},
    {"`kmxmemo`", "fixed", "Reminder", "0", "cat", "Cat"},
    {"`/L`", "varying", "Listing", "1", "cat", "Cat"},
    {"`kmxmemo`", "varying", "Reminder", "1", "cat", "Cat"},
    {"`/L`", "this year", "Listing", "2", "cat", "Cat"},
    {"`kmxmemo`", "this year", "Reminder", "2", "cat", "Cat"},
    {"piece reader alone (in process)", "fixed", "Reader", "0", "cat", "Cat"},
    {"\"Alle Termine\" + Ende", "fixed", "Viewer", "", "cat", "Cat"},
    {"search, no hit", "fixed", "Search", "0", "`grep -ci`", "GrepCi"},
    {"search, 1 % hits", "fixed", "Search", "1", "`grep -ci`", "GrepCi"},
    {"\"Alte Termine\"", "99 % old", "DeleteOld", "", "`grep -v` + cp + sync", "GrepVCopySync"},
    {"printing everything to a file", "1995 only", "PrintToFile", "", "`grep -v` into a file", "GrepVToFile"},
    {"insert", "fixed", "Insert", "0", "cp + sync", "CopySync"},
    {"insert", "varying", "Insert", "1", "cp + sync", "CopySync"},
};

// The floor of "Alle Termine" is the cat of the same file, that of fixed lines.
std::string floor_args(const Row& row) { return std::string(row.run) == "Viewer" ? "0" : row.args; }

std::string run_name(const char* run, const std::string& size, const std::string& args) {
  return std::string(run) + "/" + size + (args.empty() ? "" : "/" + args) + "/real_time";
}

// The width of the compares of a scan path, as the table names it.
const char* compares_of(platform::ScanPath path) {
  switch (path) {
    case platform::ScanPath::plain: return "byte by byte";
    case platform::ScanPath::sse2: return "16-byte compares";
    case platform::ScanPath::avx2: return "32-byte compares";
    case platform::ScanPath::avx512: return "64-byte compares";
  }
  return "?";
}

platform::ScanPath widest_scan_path() {
  platform::ScanPath widest = platform::ScanPath::plain;
  for (const platform::ScanPath path : platform::all_scan_paths())
    if (platform::supports(path)) widest = path;
  return widest;
}

// The processor's model name as the kernel reports it.
std::string processor_name() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) return line.substr(colon + 2);
  }
  return "unknown";
}

// The kind of file system the files are on, for those a table is likely to come from.
std::string file_system_of(const fs::path& dir) {
  struct statfs info {};
  if (::statfs(dir.c_str(), &info) != 0) return "unknown";
  switch (static_cast<unsigned long>(info.f_type)) {
    case TMPFS_MAGIC: return "tmpfs";
    case EXT4_SUPER_MAGIC: return "ext2/3/4";
    case XFS_SUPER_MAGIC: return "xfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlayfs";
    default: return platform::format("file system 0x%lx", static_cast<unsigned long>(info.f_type));
  }
}

class SpeedTable : public SummaryReporter {
 public:
  // Colours only for a terminal, so that the table can go into a file.
  SpeedTable() : SummaryReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void print_summary() const override {
    const platform::ScanPath path = platform::best_scan_path();
    const platform::ScanPath widest = widest_scan_path();
    std::printf(
        "\nMedians of the repetitions, real time. Processor: %s, widest compares: %s (%s); line scan: %s (%s); "
        "files on %s (%s)\n",
        processor_name().c_str(), platform::scan_path_name(widest), compares_of(widest), platform::scan_path_name(path),
        compares_of(path), file_system_of(bench_dir()).c_str(), bench_dir().parent_path().c_str());
    for (const char* size : {"10000", "1000000"}) print_viewer_memory(size);
    for (const char* size : {"10000", "1000000"}) {
      if (!median_time(run_name("Cat", size, "0"))) continue;
      std::printf("\n%s lines:\n\n", size);
      std::printf("| what | layout | ms | floor | floor ms | ratio | peak memory |\n");
      std::printf("|---|---|---:|---|---:|---:|---:|\n");
      for (const Row& row : kRows) print_row(row, size);
    }
  }

 private:
  void print_row(const Row& row, const std::string& size) const {
    const std::string what = run_name(row.run, size, row.args);
    const auto ms = median_time(what);
    const auto floor_ms = median_time(run_name(row.floor_run, size, floor_args(row)));
    if (!ms || !floor_ms) return;
    const auto peak = peak_kb(what);
    const std::string memory = peak ? platform::format("%.1f MB", *peak / 1024) : std::string();
    std::printf("| %s | %s | %.1f | %s | %.1f | %.2fx | %s |\n", row.what, row.layout, *ms, row.floor, *floor_ms,
                *ms / *floor_ms, memory.c_str());
  }

  // What "Alle Termine" takes beyond the same run on an empty file, against its allowance.
  void print_viewer_memory(const std::string& size) const {
    const std::string viewer = run_name("Viewer", size, "");
    const auto peak = peak_kb(viewer);
    const auto empty = counter(viewer, "empty_rss_kB");
    const auto allowed = counter(viewer, "allowed_kB");
    if (!peak || !empty || !allowed) return;
    std::printf(
        "\"Alle Termine\" on %s lines: %.1f MB beyond an empty file, allowed %.1f MB (the file + 16 B a line)\n",
        size.c_str(), (*peak - *empty) / 1024, *allowed / 1024);
  }
};

}  // namespace

int main(int argc, char** argv) {
  SpeedTable table;
  return run_benchmarks(argc, argv, "kmx-bench", table);
}
