// Reading at size: "Alle Termine" opened and paged to its end with Ende against `cat FILE`, and
// a search for a term on one line against `grep -c TERM FILE` (and `grep -ci`), on appointment
// files of 10,000 and 1,000,000 lines. Each run is a child process of its own, so that its peak
// memory is its own; the ratios are those of the medians of the repetitions
// (--benchmark_repetitions=N). The viewer's memory
// beyond that of the same run on an empty file is set against the file's size plus 16 bytes a
// line, the search's against its run on the small file.

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_support.hpp"
#include "calendar/data/records.hpp"
#include "calendar/files/colors.hpp"
#include "calendar/screens/search.hpp"
#include "calendar/screens/viewer.hpp"
#include "kit/desk.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/terminal/headless_terminal.hpp"

namespace {

using namespace bench;
namespace keys = platform::keys;

constexpr std::string_view kTerm = "nummer 999999 ";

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
    writer.write(calendar::make_appointment_line(year, static_cast<int>(1 + day / 28), static_cast<int>(1 + day % 28),
                                                 static_cast<int>(i % 24), static_cast<int>(i % 60),
                                                 "Termin Nummer " + std::to_string(i)));
    writer.write("\n");
  }
  writer.flush();
  return path;
}

// A function of the calendar on a headless screen in a forked child, its keys given.
ChildRun on_screen(const std::function<void(kit::Desk&, platform::HeadlessTerminal&)>& work) {
  return in_child([&work] {
    platform::ManualClock clock{{1995, 3, 15, 10, 30, 0, 0}};
    platform::HeadlessTerminal terminal{nullptr};
    platform::RecordingSpeaker speaker;
    kit::Desk desk(terminal, clock, speaker);
    work(desk, terminal);
    return terminal.script_done();
  });
}

ChildRun view_to_the_end(const fs::path& file) {
  return on_screen([&file](kit::Desk& desk, platform::HeadlessTerminal& terminal) {
    terminal.push_keys({keys::kEnd, keys::kEsc});
    calendar::all_appointments(desk, calendar::default_colors(), file);
  });
}

ChildRun search_term(const fs::path& file) {
  return on_screen([&file](kit::Desk& desk, platform::HeadlessTerminal& terminal) {
    terminal.push_text(kTerm);
    terminal.push_keys({keys::kEnter, keys::kEnter});
    calendar::SearchField field;
    calendar::search(desk, calendar::default_colors(), file, field);
  });
}

void Cat(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return spawn({"cat", file.string()}); });
}

void Viewer(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] { return view_to_the_end(file); });
}

void GrepCount(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] {
    return spawn({"grep", "-c", "Nummer 999999 ", file.string()}, "/dev/null", state.range(0) >= 1000000 ? 0 : 1);
  });
}

void GrepCountCaseFree(benchmark::State& state) {
  const fs::path file = appointment_file(state.range(0));
  measure(state, [&] {
    return spawn({"grep", "-ci", std::string(kTerm), file.string()}, "/dev/null", state.range(0) >= 1000000 ? 0 : 1);
  });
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

class ReadingSummary : public SummaryReporter {
 public:
  void print_summary() const override {
    std::printf("\nRatios (real time):\n");
    for (const char* size : {"10000", "1000000"}) {
      print_ratio("Viewer", "Cat", size, 3.0);
      print_ratio("Search", "GrepCount", size, 3.0);
      print_ratio("Search", "GrepCountCaseFree", size, 3.0);
    }
    std::printf("\nMemory:\n");
    const ChildRun empty = view_to_the_end(appointment_file(0));
    for (const long lines : {10000L, 1000000L}) {
      const auto viewer = peak_kb("Viewer/" + std::to_string(lines) + "/real_time");
      if (!viewer) continue;
      const double grown_kb = *viewer - static_cast<double>(empty.max_rss_kb);
      const double allowed_kb = (static_cast<double>(fs::file_size(appointment_file(lines))) + 16.0 * lines) / 1024;
      std::printf("  Viewer %8ld lines: %8.0f kB beyond an empty file, allowed %8.0f kB (file + 16 B a line)\n", lines,
                  grown_kb, allowed_kb);
    }
    const auto small = peak_kb("Search/10000/real_time");
    const auto large = peak_kb("Search/1000000/real_time");
    if (small && large) std::printf("  Search: %.0f kB on 10,000 lines, %.0f kB on 1,000,000 lines\n", *small, *large);
  }

 private:
  void print_ratio(const std::string& what, const std::string& floor, const std::string& size, double aim) const {
    const auto times = ratio(what + "/" + size + "/real_time", floor + "/" + size + "/real_time");
    if (!times) return;
    std::printf("  %-6s / %-17s %8s lines: %5.2fx (aim: within %.0fx)\n", what.c_str(), floor.c_str(), size.c_str(),
                *times, aim);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ReadingSummary reporter;
  return run_benchmarks(argc, argv, "kmx-reading-bench", reporter);
}
