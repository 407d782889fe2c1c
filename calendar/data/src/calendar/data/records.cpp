#include "calendar/data/records.hpp"

#include <algorithm>
#include <cstring>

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

bool goes_after(std::string_view record, std::string_view piece) {
  const std::string_view line = without_newline(piece);
  const std::size_t common = std::min(line.size(), record.size());
  const int order = std::memcmp(line.data(), record.data(), common);
  if (order != 0) return order > 0;
  // Equal up to the shorter one: a record that has ended is smaller than the newline (10); one
  // that goes on is compared by its next character against the newline.
  if (line.size() >= record.size()) return true;
  return static_cast<unsigned char>(record[line.size()]) < '\n';
}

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
