#include "calendar/data/records.hpp"

namespace calendar {
namespace {

void append_pair(std::string& out, int value) {
  value = ((value % 100) + 100) % 100;
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

void append_padded(std::string& out, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  out += text;
  out.append(width - text.size(), ' ');
}

}  // namespace

std::string make_appointment_line(int two_digit_year, int month, int day, int hour, int minute, std::string_view text) {
  std::string line;
  line.reserve(10 + kAppointmentTextWidth);
  for (const int value : {two_digit_year, month, day, hour, minute}) append_pair(line, value);
  append_padded(line, text, kAppointmentTextWidth);
  return line;
}

std::string make_birthday_line(int month, int day, std::string_view text) {
  std::string line;
  line.reserve(4 + kBirthdayTextWidth);
  append_pair(line, month);
  append_pair(line, day);
  append_padded(line, text, kBirthdayTextWidth);
  return line;
}

}  // namespace calendar
