#include "calendar/coming_appointments.hpp"

#include <algorithm>
#include <cstring>

#include "calendar/dates.hpp"

namespace calendar {
namespace {

constexpr std::size_t kMaxPiece = 78;
// A raw line this long holds at most one piece: a CR of its own is dropped.
constexpr std::size_t kWindow = kMaxPiece + 2;
// An appointment needs more than ten characters and its newline; the first eleven bytes decide.
constexpr std::size_t kDecidingBytes = 11;

const char* find(const char* from, std::size_t length, char c) {
  return static_cast<const char*>(std::memchr(from, c, length));
}

// Sixteen bytes at a time, in the vector registers the compiler has for the target.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 load16(const char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// True when one of the n bytes at p (16 <= n) is below 14: the newline, the CR and the other low
// control characters. The last block overlaps the one before it.
bool has_low_byte(const char* p, std::size_t n) {
  const Bytes16 limit = {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14};
  Bytes16 low = load16(p + n - 16) < limit;
  for (std::size_t i = 0; i + 16 < n; i += 16) low |= load16(p + i) < limit;
  std::uint64_t halves[2];
  std::memcpy(halves, &low, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

bool has_cr(const char* line) {
  bool cr = false;
  for (std::size_t i = 0; i < kDecidingBytes; ++i) cr |= line[i] == '\r';
  return cr;
}

}  // namespace

ComingAppointments::ComingAppointments(int fd, std::string_view from_key, std::size_t buffer_size)
    : from_rank_(date_key_rank(from_key)), buffer_(fd, std::max(buffer_size, 4 * kWindow)) {}

// For a raw line of at least twelve bytes without a CR among its first eleven: those bytes are
// the piece's first characters, so the piece is long enough, and its fifth character and date
// key are these bytes.
inline bool ComingAppointments::plainly_not_coming(const char* line) const {
  const char fifth = line[4];
  if (fifth < '0' || fifth > '9') return true;
  return date_key_rank(line) < from_rank_;
}

// A raw line that makes one piece: the line without its CRs.
void ComingAppointments::take_one_piece(std::size_t raw, std::string_view& piece) {
  char* const start = buffer_.unread();
  buffer_.consume(raw);
  if (!find(start, raw, '\r')) {
    piece = std::string_view(start, raw);
    return;
  }
  scratch_.clear();
  for (std::size_t i = 0; i < raw; ++i) {
    if (start[i] != '\r') scratch_ += start[i];
  }
  piece = scratch_;
}

// Most files hold lines of one length, written by the entry form: runs of lines of the last
// length found, plain text ending in CR LF, need no search for their ends. Passes over those that
// plainly are not coming, without leaving the buffer; stops at the first that needs a closer look.
void ComingAppointments::skip_run() {
  const std::size_t length = last_raw_;
  if (length < 18 || length > kMaxPiece + 1) return;
  const char* p = buffer_.unread();
  const std::size_t available = buffer_.available();
  std::size_t left = available;
  while (left >= length && p[length - 1] == '\n' && p[length - 2] == '\r' && !has_low_byte(p, length - 2) &&
         plainly_not_coming(p)) {
    p += length;
    left -= length;
  }
  buffer_.consume(available - left);
}

bool ComingAppointments::next(std::string_view& piece) {
  for (;;) {
    buffer_.fill_to(kWindow);
    skip_run();
    if (buffer_.available() < kWindow && !buffer_.ended()) continue;
    const char* const start = buffer_.unread();
    const std::size_t available = buffer_.available();
    if (available == 0) return false;
    const char* nl = find(start, std::min(available, kWindow), '\n');
    if (!nl) return next_slow(piece);
    const std::size_t raw = static_cast<std::size_t>(nl - start) + 1;
    last_raw_ = raw;
    const bool one_piece = raw <= kMaxPiece || (raw == kMaxPiece + 1 && find(start, raw, '\r'));
    if (!one_piece) return next_slow(piece);
    if (raw > kDecidingBytes && !has_cr(start) && plainly_not_coming(start)) {
      buffer_.consume(raw);
      continue;
    }
    take_one_piece(raw, piece);
    return true;
  }
}

// Any other piece, character by character, exactly as the DOS reader cuts it.
bool ComingAppointments::next_slow(std::string_view& piece) {
  const bool got = buffer_.slow_piece(scratch_, kMaxPiece);
  piece = scratch_;
  return got;
}

}  // namespace calendar
