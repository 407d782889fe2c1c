// The data files at size: the /L listing of the real program and the reminder's search (a run
// of KMXMEMO that finds nothing for today) against `cat FILE > /dev/null`, one sorted insert
// against `cp FILE copy`, and the piece reader alone, on appointment files of 10,000 and
// 1,000,000 lines, all of one length as the entry form writes them or of varying lengths as a
// hand-edited file holds them, with a birthday file of 500 lines. After Google Benchmark's own
// table it prints a table of the medians of the repetitions (--benchmark_repetitions=N), each
// against its floor, with the peak memory of the runs.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "calendar/data/store.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/pc/clock.hpp"
#include "platform/text/line_scan.hpp"
#include "platform/text/text_format.hpp"

namespace {

using namespace bench;

constexpr int kBirthdays = 500;
constexpr int kListingExitCode = 105;

// The layouts of the appointment file; "this year" holds fixed lines that all pass the year
// test and so all need a look of their own.
enum Layout : long { kFixed = 0, kVarying = 1, kThisYear = 2 };
const char* layout_name(long layout) {
  return layout == kVarying ? "varying" : layout == kThisYear ? "this year" : "fixed";
}
std::string layout_dir_name(long layout) { return layout == kThisYear ? "thisyear" : layout_name(layout); }

// The text of appointment n: as the entry form pads it to 66 characters, or cut to a length
// of its own without trailing blanks, as a hand-edited file holds it.
std::string appointment_text(long n, long layout) {
  std::string text = "Termin Nummer " + std::to_string(n);
  if (layout == kFixed) return text;
  text += " mit einem Text von wechselnder Laenge bis zum Zeilenende";
  text.resize(static_cast<std::size_t>(n * 7919 % 67));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Tomorrow, or today on the last day of the year, so that the date stays in this year.
platform::DateTime day_in_this_year() {
  platform::DateTime day = platform::SystemClock().now();
  if (!(day.month == 12 && day.day == 31)) {
    ++day.day;
    if (day.day > calendar::month_length(day.month, day.year)) {
      day.day = 1;
      ++day.month;
    }
  }
  return day;
}

// Every line of this year, dated tomorrow at 00:00 (or today at 00:00, which is no longer to
// come): the reminder reads them all and finds none for today; the listing reads them all, as
// the next birthdays (on the first of a month) lie later. Written as the entry form writes it.
void write_this_year(platform::DosTextWriter& writer, long lines) {
  const platform::DateTime day = day_in_this_year();
  for (long n = 0; n < lines; ++n) {
    writer.write(
        calendar::make_appointment_line(day.year % 100, day.month, day.day, 0, 0, appointment_text(n, kFixed)));
    writer.write("\n");
  }
}

// A program directory of its own per size: KALMERIX.EXE with its appointment and birthday file.
// Every appointment lies in the past (2000..2020, then 1990..1999 as the file orders them), so
// the listing reads the whole file before it finds that nothing is due.
fs::path program_dir(long lines, long layout) {
  const fs::path dir = bench_dir() / (std::to_string(lines) + layout_dir_name(layout));
  if (fs::exists(dir / "KALMERIX.TER")) return dir;
  fs::create_directories(dir);
  fs::copy_file(KMX_CALENDAR_PROGRAM, dir / "KALMERIX.EXE", fs::copy_options::overwrite_existing);
  fs::copy_file(KMX_REMINDER_PROGRAM, dir / "KMXMEMO.EXE", fs::copy_options::overwrite_existing);
  platform::UniqueFd ter(::open((dir / "KALMERIX.TER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  platform::DosTextWriter writer(ter.get());
  if (layout == kThisYear) write_this_year(writer, lines);
  const int years[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                       16, 17, 18, 19, 20, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99};
  const long per_year = lines / 31 + 1;
  long written = 0;
  for (const int year : years) {
    for (long i = 0; i < per_year && written < lines && layout != kThisYear; ++i, ++written) {
      const long minute_of_year = i * (365L * 24 * 60 / per_year);
      const long day = minute_of_year / (24 * 60);
      std::string line =
          calendar::make_appointment_line(year, static_cast<int>(1 + day / 31 % 12), static_cast<int>(1 + day % 28),
                                          static_cast<int>(minute_of_year / 60 % 24),
                                          static_cast<int>(minute_of_year % 60), appointment_text(written, layout));
      if (layout == kVarying) line.resize(10 + appointment_text(written, layout).size());
      writer.write(line);
      writer.write("\n");
    }
  }
  writer.flush();
  platform::UniqueFd geb(::open((dir / "KALMERIX.GEB").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  platform::DosTextWriter birthdays(geb.get());
  for (int i = 0; i < kBirthdays; ++i) {
    const int day = layout == kThisYear ? 1 : 1 + i % 28;
    birthdays.write(calendar::make_birthday_line(1 + i * 12 / kBirthdays, day, "Geburtstag " + std::to_string(i)));
    birthdays.write("\n");
  }
  birthdays.flush();
  return dir;
}

// Runs a program with standard output to /dev/null.
void measure_runs(benchmark::State& state, const std::vector<std::string>& argv, int exit_code = 0) {
  measure(state, [&] { return spawn(argv, "/dev/null", exit_code); });
}

void Listing(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  measure_runs(state, {(dir / "KALMERIX.EXE").string(), "/L"}, kListingExitCode);
}

void Search(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  measure_runs(state, {(dir / "KMXMEMO.EXE").string()});
}

void Cat(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  measure_runs(state, {"cat", (dir / "KALMERIX.TER").string()});
}

// The insert writes its file to the disk before it reports success: so does its floor.
void Copy(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  const std::string copy = (dir / "copy").string();
  measure(state, [&] {
    const ChildRun copied = spawn({"cp", (dir / "KALMERIX.TER").string(), copy});
    if (!copied.ok) return copied;
    const ChildRun synced = spawn({"sync", copy});
    return ChildRun{synced.ok, std::max(copied.max_rss_kb, synced.max_rss_kb)};
  });
}

// One insert into the middle of the file (it grows by a line per iteration), run in a child so
// that its peak memory is its own.
void Insert(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  const std::string record = calendar::make_appointment_line(10, 6, 15, 12, 0, "Neuer Termin");
  measure(state, [&] {
    return in_child([&] {
      return calendar::sorted_insert(dir / "KALMERIX.TER", record, dir / calendar::kTempFileName) ==
             calendar::StoreStatus::ok;
    });
  });
}

void Reader(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  long appointments = 0;
  for (auto _ : state) {
    platform::UniqueFd fd(::open((dir / "KALMERIX.TER").c_str(), O_RDONLY));
    platform::DosTextReader reader(fd.get());
    std::string_view piece;
    appointments = 0;
    while (reader.next(piece)) appointments += calendar::is_appointment_line(piece);
  }
  benchmark::DoNotOptimize(appointments);
}

#define KMX_SIZES ->ArgsProduct({{10000, 1000000}, {kFixed, kVarying}})->UseRealTime()->Unit(benchmark::kMillisecond)
#define KMX_READ_SIZES \
  ->ArgsProduct({{10000, 1000000}, {kFixed, kVarying, kThisYear}})->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(Cat) KMX_READ_SIZES;
BENCHMARK(Listing) KMX_READ_SIZES;
BENCHMARK(Search) KMX_READ_SIZES;
BENCHMARK(Reader) KMX_SIZES;
BENCHMARK(Copy) KMX_SIZES;
BENCHMARK(Insert) KMX_SIZES;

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

// Prints each benchmark's median against the median of its floor.
class RatioReporter : public SummaryReporter {
 public:
  // Colours only for a terminal, so that the table can go into a file.
  RatioReporter() : SummaryReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void print_summary() const override {
    const platform::ScanPath path = platform::best_scan_path();
    std::printf("\nMedians of the repetitions, real time; line scan: %s (%s):\n\n", platform::scan_path_name(path),
                compares_of(path));
    std::printf("| what | lines | layout | ms | floor | floor ms | ratio | peak memory |\n");
    std::printf("|---|---:|---|---:|---|---:|---:|---:|\n");
    for (const char* size : {"10000", "1000000"}) {
      for (const char* layout : {"0", "1", "2"}) {
        print_ratio("Listing", "Cat", size, layout);
        print_ratio("Search", "Cat", size, layout);
        print_ratio("Reader", "Cat", size, layout);
        print_ratio("Insert", "Copy", size, layout);
      }
    }
  }

 private:
  void print_ratio(const std::string& what, const std::string& floor, const std::string& size,
                   const std::string& layout) const {
    const std::string suffix = "/" + size + "/" + layout + "/real_time";
    const auto ms = median_time(what + suffix);
    const auto floor_ms = median_time(floor + suffix);
    if (!ms || !floor_ms) return;
    const auto peak = peak_kb(what + suffix);
    const std::string memory = peak ? platform::format("%.1f MB", *peak / 1024) : std::string();
    std::printf("| %s | %s | %s | %.1f | %s | %.1f | %.2fx | %s |\n", what.c_str(), size.c_str(),
                layout_name(std::stol(layout)), *ms, floor == "Cat" ? "cat" : "cp + sync", *floor_ms, *ms / *floor_ms,
                memory.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return run_benchmarks(argc, argv, "kmx-bench", reporter);
}
