// "Alte Termine": deleting the old appointments of a file of 10,000 and of 1,000,000 lines
// against `grep -v` writing the same kept lines to $TEMP.KMX, `cp` of that beside the data file
// and `sync` of the copy (the deletion's own two writes). 99 % of the lines are old (1990..1994
// on 15.03.95), the others lie in 1996..1999 and 2000..2020. Each deletion runs in a child of
// its own on a fresh copy of the file, so that its peak memory is its own.

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/bench_support.hpp"
#include "calendar/data/records.hpp"
#include "calendar/data/store.hpp"
#include "calendar/files/delete_lines.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/files/unique_fd.hpp"

namespace {

using namespace bench;

constexpr const char* kToday = "950315";
constexpr const char* kOldLines = "^9[0-4]";  // the same lines for grep

// The files of the deletion, a directory of their own.
fs::path delete_dir() {
  const fs::path dir = bench_dir() / "delete";
  fs::create_directories(dir);
  return dir;
}

// The appointment file of a size, in the order the store keeps: 2000..2020, then 1990..1999
// without 1995.
fs::path original(long lines) {
  const fs::path file = delete_dir() / ("KALMERIX-" + std::to_string(lines) + ".TER");
  if (fs::exists(file)) return file;
  platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  platform::DosTextWriter writer(fd.get());
  const int years[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                       15, 16, 17, 18, 19, 20, 90, 91, 92, 93, 94, 96, 97, 98, 99};
  // 99 lines in 1990..1994 to one in the kept years.
  const long kept_per_year = lines / 100 / 25 + 1;
  const long old_per_year = lines * 99 / 100 / 5 + 1;
  long written = 0;
  for (const int year : years) {
    const long per_year = year >= 90 && year <= 94 ? old_per_year : kept_per_year;
    for (long i = 0; i < per_year && written < lines; ++i, ++written) {
      const long minute = i * (365L * 24 * 60 / per_year);
      const long day = minute / (24 * 60);
      writer.write(calendar::make_appointment_line(
          year, static_cast<int>(1 + day / 31 % 12), static_cast<int>(1 + day % 28), static_cast<int>(minute / 60 % 24),
          static_cast<int>(minute % 60), "Termin Nummer " + std::to_string(written)));
      writer.write("\n");
    }
  }
  writer.flush();
  return file;
}

// grep -v with its standard output into a file.
ChildRun grep_kept_lines(const fs::path& from, const fs::path& to) {
  return spawn({"grep", "-v", kOldLines, from.string()}, to);
}

ChildRun delete_old(const fs::path& file) {
  return in_child([&file] {
    const auto result = calendar::delete_old_lines(file, kToday, delete_dir() / calendar::kTempFileName);
    return result.status == calendar::StoreStatus::ok && result.removed > 0;
  });
}

void DeleteOld(benchmark::State& state) {
  const fs::path from = original(state.range(0));
  const fs::path work = delete_dir() / "KALMERIX.TER";
  measure(state, [&] {
    state.PauseTiming();
    fs::copy_file(from, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    return delete_old(work);
  });
}

// The deletion's two writes: the kept lines into $TEMP.KMX, then a copy beside the data file
// that is on the disk before it replaces the file.
void GrepVCopySync(benchmark::State& state) {
  const fs::path from = original(state.range(0));
  const fs::path temp = delete_dir() / calendar::kTempFileName;
  const fs::path beside = delete_dir() / "KALMERIX.TER.$$$";
  measure(state, [&] {
    const ChildRun kept = grep_kept_lines(from, temp);
    if (!kept.ok) return kept;
    const ChildRun copied = spawn({"cp", temp.string(), beside.string()});
    if (!copied.ok) return copied;
    const ChildRun synced = spawn({"sync", beside.string()});
    return ChildRun{synced.ok, std::max({kept.max_rss_kb, copied.max_rss_kb, synced.max_rss_kb})};
  });
}

#define KMX_SIZES ->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(GrepVCopySync) KMX_SIZES;
BENCHMARK(DeleteOld) KMX_SIZES;

}  // namespace
