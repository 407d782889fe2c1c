#include "calendar/command_line/batch_listing.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "calendar/files/birthday_table.hpp"
#include "calendar/files/coming_appointments.hpp"
#include "calendar/files/input_file.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/terminal_text.hpp"

namespace calendar {
namespace {

constexpr char kRule = '\xCD';  // ═
constexpr std::size_t kHeadingRule = 33;
constexpr std::size_t kClosingRule = 79;
constexpr std::string_view kDefaultColor = "\x1B[036m";
constexpr std::string_view kColorReset = "\x1B[0m";
constexpr std::string_view kColorKey = "BATCHCOL=";
// The color string has room for 15 characters; BATCHCOL= offers 16 places from position 10 on.
constexpr std::size_t kColorFirst = 9;
constexpr std::size_t kColorPlaces = 16;
constexpr std::size_t kColorRoom = 15;
constexpr std::string_view kNothingFound = "\nKALMERIX: Es wurden keine Termine gefunden.\n";
constexpr std::string_view kReadErrorBefore = "\nFehler 215: Die Datei ";
constexpr std::string_view kReadErrorAfter = " kann nicht gelesen werden!\a\n";
constexpr std::string_view kBirthdayLabel = ". Geburtstag: ";
// Appointment texts are written without the blanks from this line position (from 1) on.
constexpr std::size_t kTrailingBlanksFrom = 63;

// A character of a stored line (without its newline); places past its end read as blanks.
char at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : ' '; }

std::string two_digits(int value) {
  value = ((value % 100) + 100) % 100;
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Two-digit year of each birthday's next occurrence followed by its mmdd, and the index of the
// first birthday still to come this year (the file is ordered by month and day).
struct Occurrences {
  std::vector<std::string> keys;
  std::vector<std::int64_t> ranks;  // of the keys, so that a line is ordered against them by one number
  std::size_t split = 0;
};

Occurrences occurrences(const BirthdayTable& table, const Date& today) {
  Occurrences result;
  const std::string this_year = two_digits(today.year);
  const std::string next_year = two_digits(today.year + 1);
  bool passed = true;
  for (const auto& stored : table.lines) {
    const std::string_view line = without_newline(stored);
    const int month = digit_pair(at(line, 0), at(line, 1));
    const int day = digit_pair(at(line, 2), at(line, 3));
    passed = passed && (month < today.month || (month == today.month && day < today.day));
    if (passed) ++result.split;
    result.keys.push_back((passed ? next_year : this_year) +
                          std::string{at(line, 0), at(line, 1), at(line, 2), at(line, 3)});
    result.ranks.push_back(date_key_rank(result.keys.back().data()));
  }
  return result;
}

class BatchListing {
 public:
  BatchListing(const BirthdayTable& table, const Date& today, int appointments, int birthdays, std::string color,
               TextOut& out)
      : table_(table),
        occurrences_(occurrences(table, today)),
        today_(today),
        max_appointments_(appointments),
        max_birthdays_(static_cast<std::size_t>(std::max(birthdays, 0))),
        color_(std::move(color)),
        out_(out),
        next_(occurrences_.split) {}

  // Nothing later in the appointment file can change the output any more.
  bool complete() const { return counted_ >= max_appointments_ && written_ >= std::min(max_birthdays_, count()); }

  // An appointment line dated from today on, with the rank of its date key. Once the listed
  // appointments are out, most lines only count, until the next birthday is due.
  void appointment(std::string_view line, std::int64_t rank) {
    ++counted_;
    if (rank >= only_counted_below_) place(line, rank);
  }

  void finish() {
    while (may_write_birthday() && next_ < count()) {
      heading();
      birthday(next_++);
    }
    for (std::size_t i = 0; may_write_birthday(); ++i) {
      heading();
      birthday(i);
    }
    if (counted_ == 0 && written_ == 0) {
      out_.write(kNothingFound);
    } else {
      out_.write("\n\n" + std::string(kClosingRule, kRule) + "\n");
    }
  }

 private:
  void place(std::string_view line, std::int64_t rank) {
    heading();
    wrap();
    while (may_write_birthday() && next_ < count() && occurrences_.ranks[next_] <= rank) {
      birthday(next_++);
      wrap();
    }
    if (counted_ <= max_appointments_) write_appointment(line);
    only_counted_below_ = counted_ < max_appointments_              ? kEveryRank
                          : may_write_birthday() && next_ < count() ? occurrences_.ranks[next_]
                                                                    : kNoRank;
  }

  static constexpr std::int64_t kEveryRank = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kNoRank = std::numeric_limits<std::int64_t>::max();

  std::size_t count() const { return table_.lines.size(); }
  bool may_write_birthday() const { return written_ < max_birthdays_ && written_ < count(); }

  // Once this year's birthdays are out, next year's follow from the top of the table.
  void wrap() {
    if (!wrapped_ && written_ == count() - occurrences_.split) {
      next_ = 0;
      wrapped_ = true;
    }
  }

  void heading() {
    if (!heading_written_) write_heading();
  }

  void write_heading() {
    heading_written_ = true;
    std::string text = "\n" + std::string(kHeadingRule, kRule) + " ";
    text += list_weekday(today_.day, today_.month, today_.year % 100);
    text += " " + two_digits(today_.day) + "." + two_digits(today_.month) + "." + two_digits(today_.year) + " ";
    text += std::string(kHeadingRule, kRule) + "\n";
    out_.write(text);
  }

  void birthday(std::size_t i) {
    const std::string_view line = without_newline(table_.lines[i]);
    std::string text = color_;
    text += "\n    ";
    text += {at(line, 2), at(line, 3), '.', at(line, 0), at(line, 1)};
    text += kBirthdayLabel;
    text += platform::terminal_safe_text(line.substr(std::min<std::size_t>(4, line.size())));
    text += kColorReset;
    out_.write(text);
    ++written_;
  }

  void write_appointment(std::string_view line) {
    std::string text = "\n ";
    text += list_weekday(digit_pair(line[4], line[5]), digit_pair(line[2], line[3]), digit_pair(line[0], line[1]));
    text += {' ',     line[4], line[5], '.',     line[2], line[3], '.',     line[0],
             line[1], ',',     ' ',     line[6], line[7], ':',     line[8], line[9]};
    text += " h: ";
    for (std::size_t i = 10; i < line.size();) {
      // Escape sequences are judged on the text as stored, before a BEL that ends one is dropped.
      if (line[i] == '\x1B') {
        const std::string_view sequence = platform::escape_sequence(line.substr(i));
        if (platform::is_colour_sequence(sequence)) text += sequence;
        i += sequence.size();
        continue;
      }
      const auto c = static_cast<unsigned char>(line[i]);
      if (!(c <= 14 || c == 255 || (c == ' ' && i + 1 >= kTrailingBlanksFrom))) text += line[i];
      ++i;
    }
    out_.write(text);
  }

  const BirthdayTable& table_;
  Occurrences occurrences_;
  Date today_;
  int max_appointments_;
  std::size_t max_birthdays_;
  std::string color_;
  TextOut& out_;
  std::size_t next_;
  bool wrapped_ = false;
  bool heading_written_ = false;
  int counted_ = 0;
  std::size_t written_ = 0;
  // An appointment of a lower rank only counts: heading, birthdays and the year's wrap are as
  // they stay, and it is not listed.
  std::int64_t only_counted_below_ = kEveryRank;
};

}  // namespace

std::string batch_color_of_line(std::string_view line) {
  std::string color(kDefaultColor);
  color.resize(kColorPlaces, '\0');
  std::size_t length = 0;
  for (std::size_t k = 0; k < kColorPlaces && kColorFirst + k < line.size(); ++k) {
    const auto c = static_cast<unsigned char>(line[kColorFirst + k]);
    if (c == '$') {
      color[k] = '\x1B';
    } else if (c >= 32 && c <= 126) {
      color[k] = static_cast<char>(c);
    }
    length = k + 1;
  }
  color.resize(std::min({length, kColorRoom, color.find('\0')}));
  return color;
}

std::string batch_color(const std::filesystem::path& config_file) {
  InputFile file(config_file);
  if (!file.is_open()) return std::string(kDefaultColor);
  platform::DosTextReader reader(file.fd());
  std::string line;
  while (reader.next(line)) {
    if (line.find(kColorKey) != std::string::npos) return batch_color_of_line(line);
  }
  return std::string(kDefaultColor);
}

bool batch_listing(const BatchListingFiles& files, const Date& today, int appointments, int birthdays, TextOut& out) {
  const std::string color = batch_color(files.config);
  const BirthdayTable table = load_birthdays(files.birthdays);
  InputFile file(files.appointments);
  if (!file.is_open()) {
    out.write(kReadErrorBefore);
    out.write_native(files.appointments.string());
    out.write(kReadErrorAfter);
    return false;
  }
  BatchListing listing(table, today, appointments, birthdays, color, out);
  ComingAppointments coming(file.fd(), date_key(today));
  if (!listing.complete()) {
    coming.take_each([&listing](std::string_view line, std::int64_t rank) {
      listing.appointment(line, rank);
      return !listing.complete();
    });
  }
  listing.finish();
  return true;
}

}  // namespace calendar
