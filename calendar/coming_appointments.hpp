#pragma once
// Streams the appointment file for the readers that want the appointments from a date on. The
// file is cut into the same pieces as platform::DosTextReader cuts it (CR dropped, Ctrl-Z ends
// the file, at most 78 characters a piece), but the common lines that plainly are no such
// appointment (dated before the date, or no appointment at all) are passed over in the buffer
// without being copied. This keeps a listing of a file of a million old lines close to the speed
// of reading the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_buffer.hpp"

namespace calendar {

class ComingAppointments {
 public:
  // Reads from an open file descriptor, which it does not close; from_key is a date key yymmdd.
  ComingAppointments(int fd, std::string_view from_key, std::size_t buffer_size = 256 * 1024);

  // The next piece that may be an appointment from the date on; it stays valid until the next
  // call. Every piece that is one comes, in file order; some that are not may come too, so the
  // caller still tests each. False at the end of the file.
  bool next(std::string_view& piece);

  // Whether reading stopped at a read error rather than at the end of the file.
  bool failed() const { return buffer_.failed(); }

 private:
  bool plainly_not_coming(const char* line) const;
  void skip_run();
  void take_one_piece(std::size_t raw, std::string_view& piece);
  bool next_slow(std::string_view& piece);

  std::int64_t from_rank_;
  platform::DosInputBuffer buffer_;
  std::size_t last_raw_ = 0;  // raw length of the last line found by searching
  std::string scratch_;
};

}  // namespace calendar
