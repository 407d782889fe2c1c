#pragma once
// Streams the appointment file for the readers that want the appointments from a date on. The
// file is cut into the same pieces as every DOS text reader cuts it (CR dropped, Ctrl-Z ends the
// file, at most 78 characters a piece); the pieces that are no appointment from the date on are
// passed over inside the read buffer, looking at nothing but their length, their fifth
// character and their year. This keeps a listing of a file of a million old lines close to
// the speed of reading the file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "platform/files/dos_text.hpp"

namespace calendar {

class ComingAppointments {
 public:
  // Reads from an open file descriptor, which it does not close; from_key is a date key yymmdd.
  ComingAppointments(int fd, std::string_view from_key, std::size_t buffer_size = platform::DosTextReader::kBufferSize,
                     platform::ScanPath path = platform::best_scan_path());

  // The next appointment piece dated from the date on, in file order; it stays valid until the
  // next call. False at the end of the file.
  bool next(std::string_view& piece);
  // The rank of the date key of the piece next gave last (date_key_rank), found while choosing it.
  std::int64_t rank() const { return rank_; }

  // The pieces next would give, each with its rank, to take(piece, rank) for as long as take
  // returns true: for a reader that wants many of them, without a call of next per piece.
  template <typename Take>
  void take_each(Take&& take) {
    reader_.take_where([this](std::string_view p) { return is_coming(p); }, sieve_,
                       [this, &take](std::string_view p) { return take(p, rank_); });
  }

  // Whether reading stopped at a read error rather than at the end of the file.
  bool failed() const { return reader_.failed(); }

 private:
  void pass_over_days_before(std::string_view from_key);

  // Whether the piece is an appointment from the date on; its rank is kept for rank().
  bool is_coming(std::string_view piece) {
    if (!is_appointment_line(piece)) return false;
    rank_ = date_key_rank(piece.data());
    return rank_ >= from_rank_;
  }

  std::int64_t from_rank_;
  std::int64_t rank_ = 0;
  platform::LineSieve sieve_;
  platform::DosTextReader reader_;
};

}  // namespace calendar
