#include "calendar/files/coming_appointments.hpp"

#include <algorithm>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "platform/text/ascii.hpp"

namespace calendar {

namespace {

// The years wholly before the date's: the date key orders by year first.
platform::YearSet years_before(std::int64_t from_rank) {
  platform::YearSet years;
  for (int year = 0; year < 100; ++year) {
    const char year_only[] = {
        static_cast<char>('0' + year / 10), static_cast<char>('0' + year % 10), '1', '2', '3', '1'};
    if (date_key_rank(year_only) < from_rank) years.insert(year);
  }
  return years;
}

}  // namespace

// An appointment line has more than ten characters, so its date key is whole. The cheap test
// passes over the lines too short (ten bytes or fewer with CR LF), without a digit at position
// 5, of a year before the date's, or of the date's year and a month and day of digits before
// its. The other lines of the date's own year go to the full test.
ComingAppointments::ComingAppointments(int fd, std::string_view from_key, std::size_t buffer_size,
                                       platform::ScanPath path)
    : from_rank_(date_key_rank(from_key)),
      sieve_(11, 4, years_before(from_rank_)),
      reader_(fd, platform::DosTextReader::kMaxPiece, buffer_size, path) {
  pass_over_days_before(from_key);
}

// Of the date's own year, the days before it: digits order as their values do.
void ComingAppointments::pass_over_days_before(std::string_view from_key) {
  if (from_key.size() < 6 || !std::all_of(from_key.begin(), from_key.begin() + 6, platform::is_digit)) return;
  sieve_.pass_over_days_outside(digit_pair(from_key[0], from_key[1]), from_key.data() + 2, "9999");
}

bool ComingAppointments::next(std::string_view& piece) {
  // The last piece kept is the one handed out, so its rank is the last one taken.
  return reader_.next_where(
      piece, [this](std::string_view p) { return is_coming(p); }, sieve_);
}

}  // namespace calendar
