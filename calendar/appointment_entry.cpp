#include "calendar/appointment_entry.hpp"

#include <algorithm>

#include "calendar/dates.hpp"
#include "kit/print.hpp"
#include "platform/ascii.hpp"

namespace calendar {
namespace {

// Line positions are counted from 0 here; the text starts at position 10.
constexpr std::size_t kTextStart = 10;
// Blanks from this index (position 63 counted from 1) on are not written.
constexpr std::size_t kTrailingBlanksFrom = 62;

bool dropped_from_text(unsigned char c, std::size_t index) {
  return c <= 14 || c == 255 || (c == ' ' && index >= kTrailingBlanksFrom);
}

// Bytes the window print takes as controls; '\n' is wanted as one.
bool is_print_control(char c) {
  switch (c) {
    case '\r':
    case '\b':
    case '\t':
    case '\a':
    case 0x1A:
    case 0x1B: return true;
    default: return false;
  }
}

// A control byte drawn as a character: a blank goes through the print (wrapping and scrolling
// as any character), then the byte takes its cell.
void print_control_as_character(kit::Desk& desk, char c) {
  kit::print(desk, " ");
  const kit::Window& window = *desk.active();
  kit::print_at(desk, window.row, window.col - 1, window.attr, std::string_view(&c, 1));
}

}  // namespace

std::string_view entry_weekday(std::string_view piece) {
  if (piece.size() < 6 || !std::all_of(piece.begin(), piece.begin() + 6, platform::is_digit)) return "??";
  const int year = digit_pair(piece[0], piece[1]);
  const int month = digit_pair(piece[2], piece[3]);
  const int day = digit_pair(piece[4], piece[5]);
  if (month < 1 || month > 12 || day < 1 || day > month_length(month, year_window(year))) return "??";
  return list_weekday(day, month, year);
}

std::string appointment_entry_text(std::string_view piece) {
  std::string text = " ";
  text += entry_weekday(piece);
  text += {' ', piece[4], piece[5], '.', piece[2], piece[3], '.', piece[0], piece[1], ',', ' ',
           piece[6], piece[7], ':', piece[8], piece[9]};
  text += " h: ";
  for (std::size_t i = kTextStart; i < piece.size(); ++i) {
    if (!dropped_from_text(static_cast<unsigned char>(piece[i]), i)) text += piece[i];
  }
  return text;
}

void print_characters(kit::Desk& desk, std::string_view text) {
  while (!text.empty()) {
    const auto control = std::find_if(text.begin(), text.end(), is_print_control);
    const auto plain = static_cast<std::size_t>(control - text.begin());
    kit::print(desk, text.substr(0, plain));
    if (plain == text.size()) break;
    print_control_as_character(desk, text[plain]);
    text.remove_prefix(plain + 1);
  }
}

void print_appointment_entry(kit::Desk& desk, std::string_view piece) {
  kit::print(desk, "\n");
  print_characters(desk, appointment_entry_text(piece));
}

}  // namespace calendar
