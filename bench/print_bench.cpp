// Printing at size: the whole list of an appointment file of 10,000 and 1,000,000 lines (with a
// birthday file of 500 lines) printed to a file, side by side with `grep -v` writing the same
// lines to a file. Each run is a child process of its own, so its peak memory is its own.

#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_support.hpp"
#include "calendar/data/records.hpp"
#include "calendar/printing/paged_printout.hpp"
#include "platform/files/dos_file.hpp"

namespace {

using namespace bench;

constexpr int kBirthdays = 500;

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
calendar::ProgramFiles data_files(long lines) {
  const fs::path dir = bench_dir() / ("print-" + std::to_string(lines));
  const calendar::ProgramFiles files = calendar::program_files(dir / "KALMERIX.EXE");
  if (fs::exists(files.appointments)) return files;
  fs::create_directories(dir);
  write_lines(files.appointments, lines, [lines](long i) {
    const long minute_of_year = i * (365L * 24 * 60 / lines);
    const long day = minute_of_year / (24 * 60);
    return calendar::make_appointment_line(95, static_cast<int>(1 + day / 31 % 12), static_cast<int>(1 + day % 28),
                                           static_cast<int>(minute_of_year / 60 % 24),
                                           static_cast<int>(minute_of_year % 60), "Termin Nummer " + std::to_string(i));
  });
  write_lines(files.birthdays, kBirthdays, [](long i) {
    return calendar::make_birthday_line(static_cast<int>(1 + i * 12 / kBirthdays), static_cast<int>(1 + i % 28),
                                        "Geburtstag " + std::to_string(i));
  });
  return files;
}

ChildRun print_in_child(const calendar::ProgramFiles& files, const fs::path& out) {
  return in_child([&] {
    const calendar::PrintOutcome outcome = calendar::print_all(files, out.string(), {58, {1995, 3, 15, 10, 30}});
    return outcome.result == calendar::PrintResult::done;
  });
}

ChildRun grep_in_child(const fs::path& in, const fs::path& out) {
  return spawn({"grep", "-v", "^$", in.string()}, out);
}

void PrintToFile(benchmark::State& state) {
  const calendar::ProgramFiles files = data_files(state.range(0));
  measure(state, [&] { return print_in_child(files, files.appointments.parent_path() / "LISTE.TXT"); });
}

void GrepVToFile(benchmark::State& state) {
  const calendar::ProgramFiles files = data_files(state.range(0));
  measure(state, [&] { return grep_in_child(files.appointments, files.appointments.parent_path() / "grep.out"); });
}

#define KMX_SIZES ->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(GrepVToFile) KMX_SIZES;
BENCHMARK(PrintToFile) KMX_SIZES;

}  // namespace
