#include "calendar/screens/reading_lists.hpp"

#include <string>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "calendar/files/birthday_table.hpp"
#include "calendar/files/input_file.hpp"
#include "calendar/screens/listed_records.hpp"
#include "calendar/screens/page_break.hpp"
#include "kit/print.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/cp437.hpp"

namespace calendar {
namespace {

constexpr std::string_view kNoAppointments = "\n\n   * Es wurden keine Termine gefunden *    ";
constexpr std::string_view kNoBirthdays = "\n\n   * Es wurden keine eingetragenen Geburtstage gefunden *    ";
constexpr std::string_view kNoBirthdaysOfDay = "\n    * Keine Geburtstage gefunden *";
constexpr int kCurrentLimit = 15;
constexpr int kPageRows = 18;
// The merged list breaks before a line once this many rows are on the page.
constexpr int kMergedLineRows = 16;

enum class ListNumber { merged = 208, birthdays = 209, date = 210, current = 211 };

void unreadable(kit::Desk& desk, ListNumber number, const std::filesystem::path& path) {
  kit::print_f(desk, "\n\a  Fehler %d: Datei ", static_cast<int>(number));
  print_literal(desk, platform::utf8_to_cp437(path.string()));
  kit::print(desk, " kann nicht gelesen werden! ");
}

int month_of(std::string_view birthday) { return digit_pair(piece_char(birthday, 0), piece_char(birthday, 1)); }
int day_of(std::string_view birthday) { return digit_pair(piece_char(birthday, 2), piece_char(birthday, 3)); }

// Walks the appointment file once, merging in the loaded birthdays.
class MergedList {
 public:
  MergedList(kit::Desk& desk, const BirthdayTable& table, const ListColors& colors)
      : desk_(desk), table_(table), colors_(colors), window_(desk) {}

  void run(platform::DosTextReader& reader) {
    std::string_view piece;
    bool first = true;
    while (reader.next(piece)) {
      if (first) year_ = year_of(piece);
      first = false;
      if (rows_ >= kMergedLineRows && !page_break()) return;
      ++rows_;
      counted_ = true;
      if (is_appointment_line(piece) && !appointment(piece)) return;
    }
    for (; next_ < table_.lines.size(); ++next_)
      if (!birthday(table_.lines[next_])) return;
    if (!counted_) kit::print(desk_, kNoAppointments);
  }

 private:
  static int year_of(std::string_view piece) { return digit_pair(piece_char(piece, 0), piece_char(piece, 1)); }

  // The birthdays due before the appointment, then the appointment; false when Esc ended the list.
  bool appointment(std::string_view piece) {
    const int previous_year = year_;
    year_ = year_of(piece);
    const int month = digit_pair(piece[2], piece[3]);
    const int day = digit_pair(piece[4], piece[5]);
    for (; next_ < table_.lines.size(); ++next_) {
      const std::string_view line = table_.lines[next_];
      if (!is_birthday_to_show(line)) continue;
      const bool due =
          month_of(line) < month || (month_of(line) == month && day_of(line) <= day) || year_ != previous_year;
      if (!due) break;
      if (!birthday(line)) return false;
    }
    const int rows = window_rows(desk_, appointment_entry_width(piece));
    if (!window_.fit(rows)) {
      if (!page_break()) return false;
      rows_ = 1;  // the line's row, on the new page
    }
    print_appointment_entry(desk_, piece);
    window_.wrote(rows);
    return true;
  }

  // Counts and writes one birthday, breaking the page first when it is full; false on Esc there.
  bool birthday(std::string_view line) {
    counted_ = true;
    const int rows = window_rows(desk_, birthday_entry_width(line));
    if (++rows_ >= kPageRows && !page_break()) return false;
    if (!window_.fit(rows)) {
      if (!page_break()) return false;
      rows_ = 1;
    }
    kit::text_attr(desk_, colors_.birthday);
    print_birthday_entry(desk_, line);
    kit::text_attr(desk_, colors_.text);
    window_.wrote(rows);
    return true;
  }

  // False on Esc; otherwise a new page: nothing counted on it yet.
  bool page_break() {
    if (!calendar::page_break(desk_, colors_.text, HintStyle::plain)) return false;
    rows_ = 0;
    window_.restart();
    return true;
  }

  kit::Desk& desk_;
  const BirthdayTable& table_;
  ListColors colors_;
  RowsSinceBreak window_;
  std::size_t next_ = 0;
  int rows_ = 0;
  int year_ = 0;
  bool counted_ = false;
};

}  // namespace

void current_list(kit::Desk& desk, const std::filesystem::path& appointments, std::string_view key,
                  const ListColors& colors) {
  InputFile file(appointments);
  if (!file.is_open()) return unreadable(desk, ListNumber::current, appointments);
  platform::DosTextReader reader(file.fd());
  int written = 0;
  RowsSinceBreak window(desk);
  std::string_view piece;
  while (written < kCurrentLimit && reader.next(piece)) {
    if (!is_appointment_line(piece) || compare_date_keys(piece, key) < 0) continue;
    // Fifteen entries of one row always fit; only long texts that wrap need a stop.
    const int entry_rows = window_rows(desk, appointment_entry_width(piece));
    if (!window.fit(entry_rows)) {
      if (!page_break(desk, colors.text, HintStyle::blinking)) return;
      window.restart();
    }
    print_appointment_entry(desk, piece);
    window.wrote(entry_rows);
    ++written;
  }
  if (written == 0) kit::print(desk, kNoAppointments);
}

void date_list(kit::Desk& desk, const std::filesystem::path& appointments, std::string_view key,
               const ListColors& colors) {
  RowsSinceBreak window(desk);
  date_list(desk, appointments, key, colors, window);
}

void date_list(kit::Desk& desk, const std::filesystem::path& appointments, std::string_view key,
               const ListColors& colors, RowsSinceBreak& window) {
  InputFile file(appointments);
  if (!file.is_open()) return unreadable(desk, ListNumber::date, appointments);
  platform::DosTextReader reader(file.fd());
  kit::print(desk, "\n\n");
  bool written = false;
  int rows = 0;
  std::string_view piece;
  while (reader.next(piece)) {
    if (!is_appointment_line(piece) || piece.substr(0, 6) != key) continue;
    const int entry_rows = window_rows(desk, appointment_entry_width(piece));
    if (rows == kPageRows || !window.fit(entry_rows)) {
      if (!page_break(desk, colors.text, HintStyle::blinking)) return;
      rows = 0;
      window.restart();
    }
    print_appointment_entry(desk, piece);
    window.wrote(entry_rows);
    ++rows;
    written = true;
  }
  if (!written) kit::print(desk, kNoAppointments);
}

void birthday_list(kit::Desk& desk, const std::filesystem::path& birthdays, const ListColors& colors) {
  InputFile file(birthdays);
  if (!file.is_open()) return unreadable(desk, ListNumber::birthdays, birthdays);
  platform::DosTextReader reader(file.fd());
  bool handled = false;
  int rows = 0;
  RowsSinceBreak window(desk);
  std::string_view piece;
  while (reader.next(piece)) {
    const bool shown = is_birthday_to_show(piece);
    const std::string head =
        shown ? std::string{' ', ' ', ' ', ' ', piece[2], piece[3], '.', piece[0], piece[1], '.', ':', ' '} : "";
    const std::string_view text = shown ? birthday_entry_text(piece) : "";
    const int line_rows = window_rows(desk, head.size() + text.size());
    if (rows == kPageRows || !window.fit(line_rows)) {
      if (!page_break(desk, colors.text, HintStyle::blinking)) return;
      rows = 0;
      window.restart();
    }
    ++rows;
    handled = true;
    kit::print(desk, "\n");
    print_literal(desk, head);
    print_literal(desk, text);
    window.wrote(line_rows);
  }
  if (!handled) kit::print(desk, kNoBirthdays);
}

bool day_birthdays_list(kit::Desk& desk, const std::filesystem::path& birthdays, int month, int day,
                        const ListColors& colors, RowsSinceBreak& window) {
  const BirthdayTable table = load_birthdays(birthdays);
  int rows = 0;
  bool written = false;
  kit::text_attr(desk, colors.birthday);
  for (const std::string& line : table.lines) {
    const bool of_the_day = month_of(line) == month && day_of(line) == day;
    const int entry_rows = window_rows(desk, birthday_entry_width(line));
    if (rows == kPageRows || (of_the_day && !window.fit(entry_rows))) {
      if (!page_break(desk, colors.text, HintStyle::plain)) return false;
      rows = 0;
      window.restart();
    }
    if (!of_the_day) continue;
    print_birthday_entry(desk, line);
    window.wrote(entry_rows);
    ++rows;
    written = true;
  }
  if (!written) {
    if (!window.fit(1) && !page_break(desk, colors.text, HintStyle::plain)) return false;
    kit::print(desk, kNoBirthdaysOfDay);
  }
  kit::text_attr(desk, colors.text);
  return true;
}

void merged_list(kit::Desk& desk, const std::filesystem::path& appointments, const std::filesystem::path& birthdays,
                 const ListColors& colors) {
  InputFile file(appointments);
  if (!file.is_open()) return unreadable(desk, ListNumber::merged, appointments);
  const BirthdayTable table = load_birthdays(birthdays);
  platform::DosTextReader reader(file.fd());
  MergedList(desk, table, colors).run(reader);
}

}  // namespace calendar
