// Fuzz target: one input is an appointment file, led by five bytes that set the clock (year in
// the century, month, day, hour, minute). The appointment found must be of today, later than
// the current minute, with its fields as they stand in the line.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/dos_text.hpp"
#include "reminder/search.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using fuzzsupport::check;

platform::DateTime clock_of(std::string_view& input) {
  platform::DateTime now{1995, 3, 15, 9, 29, 0, 0};
  if (input.size() < 5) return now;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
  now = {1950 + byte(0) % 100, 1 + byte(1) % 12, 1 + byte(2) % 31, byte(3) % 24, byte(4) % 60, 0, 0};
  input.remove_prefix(5);
  return now;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzzsupport::as_text(data, size);
  const platform::DateTime now = clock_of(input);
  const platform::UniqueFd fd = fuzzsupport::memory_file(input);
  platform::DosTextReader reader(fd.get());
  const std::optional<reminder::Appointment> found = reminder::next_appointment(reader, now);
  if (!found) return 0;

  const std::string& line = found->line;
  check(line.size() >= 10 && line[0] >= '0' && line[0] <= '9', "found line is no appointment line");
  check(line.find('\r') == std::string::npos && line.size() <= platform::DosTextReader::kMaxPiece,
        "found line is no piece as read");
  check(found->hour_field == line.substr(6, 2) && found->minute_field == line.substr(8, 2), "fields not as written");
  check(found->hour == reminder::field_value(found->hour_field) &&
            found->minute == reminder::field_value(found->minute_field),
        "time differs from its fields");
  check(found->hour > now.hour || (found->hour == now.hour && found->minute > now.minute), "time not later");
  check(reminder::field_value(line.substr(0, 2)) == now.year % 100 &&
            reminder::field_value(line.substr(2, 2)) == now.month &&
            reminder::field_value(line.substr(4, 2)) == now.day,
        "found line is not of today");
  return 0;
}
