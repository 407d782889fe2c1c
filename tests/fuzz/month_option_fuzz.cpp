// Fuzz target: one input is the rest of a "/K" command line, its arguments separated by NUL
// bytes. The start-up must end with the month calendar's exit code and print the calendar of
// the month and year as the C library reads the two numbers (or the message for a month or
// year it refuses); the calendar must hold each day of the month once, under its weekday.

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/command_line/number_value.hpp"
#include "calendar/command_line/startup.hpp"
#include "calendar/command_line/text_out.hpp"
#include "calendar/command_line/typed_lines.hpp"
#include "calendar/screens/month_grid.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using fuzzsupport::check;

// The C library's reading of a decimal number, held within int.
int c_number(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void check_grid(int month, int two_digit_year) {
  const calendar::MonthGrid grid = calendar::month_grid(month, two_digit_year);
  const int year = two_digit_year <= 50 ? 2000 + two_digit_year : 1900 + two_digit_year;
  check(grid.year == year && grid.month == month, "grid of another month");
  namespace ch = std::chrono;
  const ch::year_month ym{ch::year{year}, ch::month{static_cast<unsigned>(month)}};
  const unsigned last = static_cast<unsigned>(ch::year_month_day_last{ym / ch::last}.day());
  unsigned next = 1;
  for (const calendar::GridRow& row : grid.rows) {
    for (int i = 0; i < 7; ++i) {
      if (row.days[static_cast<std::size_t>(i)] == 0) continue;
      check(row.days[static_cast<std::size_t>(i)] == static_cast<int>(next), "days out of order");
      const ch::weekday weekday{ch::sys_days{ym / ch::day{next}}};
      check(weekday.iso_encoding() == static_cast<unsigned>(i + 1), "day under the wrong weekday");
      ++next;
    }
    check(row.week >= 0 && row.week <= 53, "calendar week out of range");
  }
  check(next == last + 1, "days of the month missing");
}

const std::filesystem::path& program_path() {
  static const std::filesystem::path path = fuzzsupport::work_dir() / "KALMERIX.EXE";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"/K"};
  if (size > 0)
    for (std::string& part : fuzzsupport::split(fuzzsupport::as_text(data, size), 4)) args.push_back(std::move(part));

  platform::ManualClock clock{{1995, 3, 15, 9, 29, 0, 0}};
  calendar::StringTextOut out;
  calendar::StringTypedLines in;
  const calendar::StartupContext context{program_path(), clock, out, in, 7};
  const calendar::StartupOutcome outcome = calendar::start_up(args, context);
  check(outcome.exit_code.has_value(), "/K went on to the full screen");

  if (args.size() < 3) {
    check(*outcome.exit_code == 106 && out.text == "\nFehlerhafter Aufruf der /K-Option!\n", "short /K not refused");
    return 0;
  }
  const int month = c_number(args[1]);
  const int year = c_number(args[2]);
  check(calendar::number_value(args[1]) == month && calendar::number_value(args[2]) == year,
        "numbers read unlike the C library");
  if (month < 1 || month > 12 || year < 0 || year > 99) {
    check(*outcome.exit_code == 1 && out.text == calendar::kBadMonthMessage, "bad month not refused");
    return 0;
  }
  check(*outcome.exit_code == 106, "wrong exit code");
  check(out.text.find(calendar::month_name(month)) != std::string::npos, "month name missing");
  check_grid(month, year);
  return 0;
}
