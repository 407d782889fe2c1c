#include "calendar/printing/paged_printout.hpp"

#include <compare>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "calendar/files/input_file.hpp"
#include "calendar/screens/listed_records.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::size_t kRulerLength = 69;
constexpr char kRulerChar = '\xCD';  // ═
constexpr std::string_view kListTitle = "KALMERIX Terminübersicht"_cp437;
constexpr int kHeaderLines = 5;
constexpr int kPageHeadingLines = 4;
constexpr std::size_t kPageNumberIndent = 39;

std::string two_digits(int value) { return platform::format("%02d", ((value % 100) + 100) % 100); }

std::string header(const platform::DateTime& now) {
  const std::string ruler = "\n    " + std::string(kRulerLength, kRulerChar);
  return "\n\n" + ruler + "\n    " + std::string(kListTitle) + std::string(28, ' ') + two_digits(now.day) + "." +
         two_digits(now.month) + "." + two_digits(now.year) + "  " + two_digits(now.hour) + ":" +
         two_digits(now.minute) + " h" + ruler + "\n\n";
}

// Month and day of a piece from a position (from 0) on, as digit pairs, digits or not.
struct MonthDay {
  int month;
  int day;
  auto operator<=>(const MonthDay&) const = default;
};

MonthDay month_day(std::string_view piece, std::size_t month_at) {
  return {digit_pair(piece_char(piece, month_at), piece_char(piece, month_at + 1)),
          digit_pair(piece_char(piece, month_at + 2), piece_char(piece, month_at + 3))};
}

// One list on its way to the output: the line counter, the page number and the next birthday.
class PrintoutWriter {
 public:
  PrintoutWriter(const BirthdayTable& birthdays, const PrintLayout& layout, PrintOutput& out)
      : birthdays_(birthdays.lines), page_length_(layout.page_length), out_(out) {
    out_.layout(header(layout.now));
    line_ = kHeaderLines;
  }

  void appointment(std::string_view piece) {
    merge_birthdays_before(piece);
    count_record();
    out_.layout("\n ");
    write_appointment_entry(entry_, piece);
    out_.data(entry_);
  }

  // The birthdays not printed yet, unchecked, and the final form feed.
  void finish() {
    for (; next_ < birthdays_.size(); ++next_) birthday(birthdays_[next_]);
    out_.layout("\f");
  }

 private:
  // Every birthday up to the appointment's month and day; those of another shape are passed.
  void merge_birthdays_before(std::string_view piece) {
    const MonthDay appointment_day = month_day(piece, 2);
    for (; next_ < birthdays_.size(); ++next_) {
      const std::string& b = birthdays_[next_];
      if (!is_birthday_to_show(b)) continue;
      if (month_day(b, 0) > appointment_day) return;
      birthday(b);
    }
  }

  void birthday(std::string_view piece) {
    count_record();
    out_.layout("\n    ");
    out_.data(birthday_entry_head(piece));
    out_.data(birthday_entry_text(piece));
  }

  void count_record() {
    if (++line_ <= page_length_) return;
    ++page_;
    out_.layout("\f\n\n\n" + std::string(kPageNumberIndent, ' ') + platform::format("Seite %d", page_) + "\n");
    line_ = kPageHeadingLines;
  }

  const std::vector<std::string>& birthdays_;
  int page_length_;
  PrintOutput& out_;
  int line_ = 0;
  int page_ = 1;
  std::size_t next_ = 0;
  std::string entry_;  // one entry at a time: one buffer for the whole list
};

}  // namespace

PrintoutWritten write_printout(int appointments_fd, const BirthdayTable& birthdays, const PrintLayout& layout,
                               PrintOutput& out) {
  PrintoutWritten written;
  PrintoutWriter printer(birthdays, layout, out);
  platform::DosTextReader reader(appointments_fd);
  std::string_view piece;
  while (reader.next(piece)) {
    written.found = true;
    if (is_appointment_line(piece)) printer.appointment(piece);
  }
  written.read_failed = reader.failed();
  printer.finish();
  return written;
}

PrintOutcome print_all(const ProgramFiles& files, const std::string& printer, const PrintLayout& layout) {
  const InputFile appointments(files.appointments);
  if (!appointments.is_open()) return {PrintResult::appointments_unreadable, false};
  const std::unique_ptr<PrintOutput> out = open_printer(printer, files);
  if (!out) return {PrintResult::printer_not_ready, false};
  const PrintoutWritten written = write_printout(appointments.fd(), load_birthdays(files.birthdays), layout, *out);
  const bool finished = out->finish();
  if (written.read_failed) return {PrintResult::appointments_unreadable, written.found};
  if (!finished) return {PrintResult::printer_not_ready, written.found};
  return {PrintResult::done, written.found};
}

}  // namespace calendar
