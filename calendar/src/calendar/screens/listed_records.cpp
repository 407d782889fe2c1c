#include "calendar/screens/listed_records.hpp"

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "platform/text/ascii.hpp"

namespace calendar {
namespace {

// Appointment texts are shown without the blanks from this line position (from 1) on.
constexpr std::size_t kTrailingBlanksFrom = 63;
constexpr std::size_t kTextFrom = 10;
constexpr std::size_t kBirthdayTextFrom = 4;
// " " and "Mi 15.03.95, 10:30 h: " (the weekday is "??" when the date is none);
// "    " and "15.03. Geburtstag: ".
constexpr std::size_t kAppointmentHeadWidth = 1 + 22;
constexpr std::size_t kBirthdayHeadWidth = 4 + 19;
// The bytes window print would act on rather than draw.
constexpr std::string_view kPrintControls("\n\r\b\t\a\x1A\x1B", 7);

bool is_dropped_code(unsigned char c) { return c <= 14 || c == 255; }

bool dropped_from_text(unsigned char c, std::size_t index) {
  return is_dropped_code(c) || (c == ' ' && index + 1 >= kTrailingBlanksFrom);
}

// Most texts hold no code to drop: they go over whole, after one test of every byte that the
// compiler can run many bytes at a time.
void append_without_codes(std::string& text, std::string_view span) {
  bool any_dropped = false;
  for (const char c : span) any_dropped |= is_dropped_code(static_cast<unsigned char>(c));
  if (!any_dropped) {
    text.append(span);
    return;
  }
  for (const char c : span)
    if (!is_dropped_code(static_cast<unsigned char>(c))) text += c;
}

// From position 63 on the line is mostly padding: what is kept there comes a byte at a time.
void append_without_codes_and_blanks(std::string& text, std::string_view span) {
  for (const char c : span)
    if (c != ' ' && !is_dropped_code(static_cast<unsigned char>(c))) text += c;
}

void append_appointment_entry_text(std::string& text, std::string_view piece) {
  constexpr std::size_t kBlanksDroppedAt = kTrailingBlanksFrom - 1;
  const std::string_view line = without_newline(piece);  // the newline is a code to drop too
  if (line.size() <= kTextFrom) return;
  append_without_codes(text, line.substr(kTextFrom, kBlanksDroppedAt - kTextFrom));
  if (line.size() > kBlanksDroppedAt) append_without_codes_and_blanks(text, line.substr(kBlanksDroppedAt));
}

char at(std::string_view piece, std::size_t i) { return piece_char(piece, i); }

}  // namespace

char piece_char(std::string_view piece, std::size_t i) {
  const std::string_view line = without_newline(piece);
  return i < line.size() ? line[i] : ' ';
}

std::string_view entry_weekday(std::string_view piece) {
  for (std::size_t i = 0; i < 6; ++i)
    if (!platform::is_digit(at(piece, i))) return "??";
  const int year = digit_pair(piece[0], piece[1]);
  const int month = digit_pair(piece[2], piece[3]);
  const int day = digit_pair(piece[4], piece[5]);
  if (day < 1 || day > month_length(month, year_window(year))) return "??";
  return list_weekday(day, month, year);
}

namespace {

void write_appointment_entry_head(std::string& head, std::string_view piece) {
  head.assign(entry_weekday(piece));
  head += {' ', at(piece, 4), at(piece, 5), '.', at(piece, 2), at(piece, 3), '.', at(piece, 0), at(piece, 1), ',',
           ' ', at(piece, 6), at(piece, 7), ':', at(piece, 8), at(piece, 9)};
  head += " h: ";
}

}  // namespace

void write_appointment_entry(std::string& entry, std::string_view piece) {
  write_appointment_entry_head(entry, piece);
  append_appointment_entry_text(entry, piece);
}

std::string appointment_entry_head(std::string_view piece) {
  std::string head;
  write_appointment_entry_head(head, piece);
  return head;
}

std::string appointment_entry_text(std::string_view piece) {
  std::string text;
  append_appointment_entry_text(text, piece);
  return text;
}

std::string birthday_entry_head(std::string_view piece) {
  return {at(piece, 2), at(piece, 3), '.', at(piece, 0), at(piece, 1), '.', ' ', 'G', 'e', 'b',
          'u',          'r',          't', 's',          't',          'a', 'g', ':', ' '};
}

std::string_view birthday_entry_text(std::string_view piece) {
  const std::string_view line = without_newline(piece);
  return line.substr(std::min(kBirthdayTextFrom, line.size()));
}

std::size_t appointment_entry_width(std::string_view piece) {
  std::size_t width = kAppointmentHeadWidth;
  for (std::size_t i = kTextFrom; i < piece.size(); ++i)
    width += dropped_from_text(static_cast<unsigned char>(piece[i]), i) ? 0 : 1;
  return width;
}

std::size_t birthday_entry_width(std::string_view piece) {
  return kBirthdayHeadWidth + birthday_entry_text(piece).size();
}

int window_rows(kit::Desk& desk, std::size_t width) {
  const auto window = kit::active_window(desk);
  if (!window || width == 0) return 1;
  const auto columns = static_cast<std::size_t>(window->inside.width());
  return static_cast<int>((width + columns - 1) / columns);
}

void print_appointment_entry(kit::Desk& desk, std::string_view piece) {
  kit::print(desk, "\n ");
  print_literal(desk, appointment_entry_head(piece) + appointment_entry_text(piece));
}

void print_birthday_entry(kit::Desk& desk, std::string_view piece) {
  kit::print(desk, "\n    ");
  print_literal(desk, birthday_entry_head(piece));
  print_literal(desk, birthday_entry_text(piece));
}

void print_literal(kit::Desk& desk, std::string_view text) {
  if (!kit::active_window(desk)) return;
  while (!text.empty()) {
    const std::size_t control = text.find_first_of(kPrintControls);
    kit::print(desk, text.substr(0, control));
    if (control == std::string_view::npos) return;
    // A blank takes the place (wrapping and scrolling as any character), then gets the byte.
    kit::print(desk, " ");
    const kit::WindowPlace window = *kit::active_window(desk);
    kit::print_at(desk, window.row, window.col - 1, window.attr, text.substr(control, 1));
    text.remove_prefix(control + 1);
  }
}

}  // namespace calendar
