// The appointment file at size, read and written by the real programs and the calendar's
// functions: the /L listing and a run of KMXMEMO that finds nothing for today against
// `cat FILE > /dev/null`, "Alle Termine" paged to its end against the same cat, the search with
// no hit and with 1 % hits against `grep -ci`, one sorted insert against `cp FILE copy` +
// `sync copy`, and the piece reader alone; on files of 10,000 and 1,000,000 lines, all of one
// length as the entry form writes them, of varying lengths as a hand-edited file holds them,
// or all in this year, with a birthday file of 500 lines.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "calendar/data/store.hpp"
#include "calendar/files/colors.hpp"
#include "calendar/screens/search.hpp"
#include "calendar/screens/viewer.hpp"
#include "kit/desk.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/pc/clock.hpp"
#include "platform/terminal/headless_terminal.hpp"

namespace {

using namespace bench;
namespace keys = platform::keys;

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

void Reminder(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  measure_runs(state, {(dir / "KMXMEMO.EXE").string()});
}

void Cat(benchmark::State& state) {
  const fs::path dir = program_dir(state.range(0), state.range(1));
  measure_runs(state, {"cat", (dir / "KALMERIX.TER").string()});
}

// The insert writes its file to the disk before it reports success: so does its floor.
void CopySync(benchmark::State& state) {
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

// A function of the calendar on a headless screen in a forked child, its keys given; the run
// went well when the work says so.
ChildRun on_screen(const std::function<bool(kit::Desk&, platform::HeadlessTerminal&)>& work) {
  return in_child([&work] {
    platform::ManualClock clock{{1995, 3, 15, 10, 30, 0, 0}};
    platform::HeadlessTerminal terminal{nullptr};
    platform::RecordingSpeaker speaker;
    kit::Desk desk(terminal, clock, speaker);
    return work(desk, terminal);
  });
}

// "Alle Termine" opened and paged to its end with Ende.
ChildRun view_to_the_end(const fs::path& file) {
  return on_screen([&file](kit::Desk& desk, platform::HeadlessTerminal& terminal) {
    terminal.push_keys({keys::kEnd, keys::kEsc});
    calendar::all_appointments(desk, calendar::default_colors(), file);
    return terminal.script_done();
  });
}

// The viewer's peak memory, and besides it that of the same run on an empty file and what it
// may take beyond that: the file's size and 16 bytes a line.
void Viewer(benchmark::State& state) {
  const fs::path file = program_dir(state.range(0), kFixed) / "KALMERIX.TER";
  measure(state, [&] { return view_to_the_end(file); });
  const fs::path empty = bench_dir() / "empty.TER";
  const platform::UniqueFd made(::open(empty.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  state.counters["empty_rss_kB"] = static_cast<double>(view_to_the_end(empty).max_rss_kb);
  state.counters["allowed_kB"] = (static_cast<double>(fs::file_size(file)) + 16.0 * state.range(0)) / 1024;
}

// The search's terms on the fixed lines "Termin Nummer N", N from 0 on: one that no line holds,
// and one that 1.1 % of the lines of a file of 1,000,000 hold (12, 120..129, ..., 120000..129999).
enum Hits : long { kNoHit = 0, kOnePercent = 1 };
std::string search_term(long hits, long lines) {
  return hits == kNoHit ? "nummer " + std::to_string(lines) : "nummer 12";
}

// The hits listed on the headless screen, Return at every page break and at the end.
ChildRun search_in_child(const fs::path& file, const std::string& term, long lines) {
  return on_screen([&](kit::Desk& desk, platform::HeadlessTerminal& terminal) {
    terminal.push_text(term);
    // More than enough: one for each page break, one for the end; the rest stays unread.
    for (long k = 0; k < lines / 50 + 2; ++k) terminal.push_key(keys::kEnter);
    calendar::SearchField field;
    calendar::search(desk, calendar::default_colors(), file, field);
    return field.buffer == term;
  });
}

void Search(benchmark::State& state) {
  const long lines = state.range(0);
  const fs::path file = program_dir(lines, kFixed) / "KALMERIX.TER";
  const std::string term = search_term(state.range(1), lines);
  measure(state, [&] { return search_in_child(file, term, lines); });
}

// grep -ci exits with 1 when no line holds the term. Its count goes into a file: with its
// output to /dev/null, grep stops at the first hit.
void GrepCi(benchmark::State& state) {
  const long lines = state.range(0);
  const fs::path dir = program_dir(lines, kFixed);
  const std::string term = search_term(state.range(1), lines);
  measure(state, [&] {
    return spawn({"grep", "-ci", term, (dir / "KALMERIX.TER").string()}, dir / "count",
                 state.range(1) == kNoHit ? 1 : 0);
  });
}

#define KMX_SIZES ->ArgsProduct({{10000, 1000000}, {kFixed, kVarying}})->UseRealTime()->Unit(benchmark::kMillisecond)
#define KMX_READ_SIZES \
  ->ArgsProduct({{10000, 1000000}, {kFixed, kVarying, kThisYear}})->UseRealTime()->Unit(benchmark::kMillisecond)
#define KMX_SEARCHES \
  ->ArgsProduct({{10000, 1000000}, {kNoHit, kOnePercent}})->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(Cat) KMX_READ_SIZES;
BENCHMARK(Listing) KMX_READ_SIZES;
BENCHMARK(Reminder) KMX_READ_SIZES;
BENCHMARK(Reader) KMX_SIZES;
BENCHMARK(Viewer)->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Search) KMX_SEARCHES;
BENCHMARK(GrepCi) KMX_SEARCHES;
BENCHMARK(CopySync) KMX_SIZES;
BENCHMARK(Insert) KMX_SIZES;

}  // namespace
