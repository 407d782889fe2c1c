#include "calendar/coming_appointments.hpp"

#include "calendar/dates.hpp"
#include "calendar/records.hpp"

namespace calendar {

ComingAppointments::ComingAppointments(int fd, std::string_view from_key, std::size_t buffer_size)
    : from_rank_(date_key_rank(from_key)), reader_(fd, platform::DosTextReader::kMaxPiece, buffer_size) {
  for (char tens = '0'; tens <= '9'; ++tens) {
    for (char ones = '0'; ones <= '9'; ++ones) {
      const char year_only[] = {tens, ones, '1', '2', '3', '1'};
      if (date_key_rank(year_only) < from_rank_) earlier_years_.insert(tens, ones);
    }
  }
}

// An appointment line has more than ten characters, so its date key is whole. The cheap test
// passes over the lines too short, without a digit at position 5, or of a year before the
// date's: the date key orders by year first. Lines of the date's own year go to the full test.
bool ComingAppointments::next(std::string_view& piece) {
  const auto keep = [this](std::string_view p) {
    return is_appointment_line(p) && date_key_rank(p.data()) >= from_rank_;
  };
  const auto pass_over = [this](const char* first, std::size_t raw) {
    // One branch for the three tests: most lines fail none of them.
    return static_cast<bool>(static_cast<int>(raw <= 10) | static_cast<int>(!is_key_digit(first[4])) |
                             static_cast<int>(earlier_years_.contains(first)));
  };
  return reader_.next_where(piece, keep, pass_over);
}

}  // namespace calendar
