#include "reminder/search.hpp"

#include <limits>

namespace reminder {

namespace {

// Shorter lines (their line end counted) or lines not starting with a digit are not appointments.
constexpr std::size_t kMinAppointmentLine = 10;

bool is_appointment_line(const std::string& line) {
  return line.size() >= kMinAppointmentLine && line[0] >= '0' && line[0] <= '9';
}

int two_digit_field(const std::string& line, std::size_t pos) {
  return static_cast<int>(field_value(std::string_view(line).substr(pos, 2)));
}

bool is_today(const std::string& line, const platform::DateTime& now) {
  return two_digit_field(line, 0) == now.year % 100 && two_digit_field(line, 2) == now.month &&
         two_digit_field(line, 4) == now.day;
}

bool is_later_today(int hour, int minute, const platform::DateTime& now) {
  return hour > now.hour || (hour == now.hour && minute > now.minute);
}

}  // namespace

long long field_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 9;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::optional<Appointment> next_appointment(platform::DosTextReader& reader, const platform::DateTime& now) {
  std::string line;
  while (reader.next(line)) {
    if (!is_appointment_line(line) || !is_today(line, now)) continue;
    const int hour = two_digit_field(line, 6);
    const int minute = two_digit_field(line, 8);
    if (is_later_today(hour, minute, now)) return Appointment{line, line.substr(6, 2), line.substr(8, 2), hour, minute};
  }
  return std::nullopt;
}

}  // namespace reminder
