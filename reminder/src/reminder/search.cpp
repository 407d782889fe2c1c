#include "reminder/search.hpp"

#include <cstddef>

#include "platform/text/ascii.hpp"
#include "platform/text/number_text.hpp"

namespace reminder {

namespace {

// Shorter lines (their line end counted) or lines not starting with a digit are not appointments.
constexpr std::size_t kMinAppointmentLine = 10;

bool is_appointment_line(std::string_view line) {
  return line.size() >= kMinAppointmentLine && platform::is_digit(line[0]);
}

// Two digits, the usual case, are read without the number parser.
int two_digit_field(std::string_view line, std::size_t pos) {
  const char tens = line[pos];
  const char ones = line[pos + 1];
  if (platform::is_digit(tens) && platform::is_digit(ones)) return (tens - '0') * 10 + (ones - '0');
  return static_cast<int>(field_value(line.substr(pos, 2)));
}

bool is_today(std::string_view line, const platform::DateTime& now) {
  return two_digit_field(line, 0) == now.year % 100 && two_digit_field(line, 2) == now.month &&
         two_digit_field(line, 4) == now.day;
}

bool is_later_today(int hour, int minute, const platform::DateTime& now) {
  return hour > now.hour || (hour == now.hour && minute > now.minute);
}

}  // namespace

long long field_value(std::string_view text) {
  return platform::number_value(text, platform::LeadingSpace::blanks_and_tabs);
}

// Today's lines come to the full test; the cheap one passes over lines too short, not starting
// with a digit, starting with two digits of another year, or of this year and another month and
// day in digits.
std::optional<Appointment> next_appointment(platform::DosTextReader& reader, const platform::DateTime& now) {
  platform::YearSet other_years;
  for (int year = 0; year < 100; ++year) {
    if (year != now.year % 100) other_years.insert(year);
  }
  platform::LineSieve sieve(kMinAppointmentLine, 0, other_years);
  const char today[] = {static_cast<char>('0' + now.month / 10 % 10), static_cast<char>('0' + now.month % 10),
                        static_cast<char>('0' + now.day / 10 % 10), static_cast<char>('0' + now.day % 10)};
  sieve.pass_over_days_outside(now.year % 100, today, today);
  const auto keep = [&now](std::string_view piece) { return is_appointment_line(piece) && is_today(piece, now); };
  std::string_view line;
  while (reader.next_where(line, keep, sieve)) {
    const int hour = two_digit_field(line, 6);
    const int minute = two_digit_field(line, 8);
    if (is_later_today(hour, minute, now)) {
      return Appointment{std::string(line), std::string(line.substr(6, 2)), std::string(line.substr(8, 2)), hour,
                         minute};
    }
  }
  return std::nullopt;
}

}  // namespace reminder
