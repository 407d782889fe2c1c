#include "calendar/files/delete_lines.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "calendar/data/dates.hpp"
#include "calendar/data/piece_filter.hpp"
#include "calendar/data/records.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/ascii.hpp"

namespace calendar {
namespace {

constexpr std::size_t kDateKeyLength = 6;

bool ends_line(std::string_view piece) { return !piece.empty() && piece.back() == '\n'; }

bool has_digit_key(std::string_view line) {
  return line.size() >= kDateKeyLength && std::all_of(line.begin(), line.begin() + kDateKeyLength, platform::is_digit);
}

// The line with its newline against the key, as C compares strings: unsigned bytes, and a line
// that ends first is the smaller.
bool sorts_before(std::string_view line, std::string_view key) {
  const std::size_t common = std::min(line.size(), key.size());
  const int order = std::memcmp(line.data(), key.data(), common);
  if (order != 0) return order < 0;
  return line.size() < key.size();
}

}  // namespace

bool is_old_line(std::string_view first_piece, std::string_view today_key) {
  if (has_digit_key(first_piece)) return compare_date_keys(first_piece, today_key) < 0;
  return sorts_before(first_piece, today_key);
}

OldDeletion delete_old_lines(const std::filesystem::path& appointments, std::string_view today_key,
                             const RewritePlace& place) {
  OldDeletion result;
  // A line led by six digits is ordered by one number against today's.
  const std::int64_t today_rank = date_key_rank(today_key);
  bool at_line_start = true;
  bool keeping = true;
  const auto keep = [&](std::string_view piece) {
    if (at_line_start) {
      keeping = has_digit_key(piece) ? date_key_rank(piece.data()) >= today_rank : !sorts_before(piece, today_key);
      result.removed += keeping ? 0 : 1;
    }
    at_line_start = ends_line(piece);
    return keeping;
  };
  result.status = rewrite_pieces(
      appointments,
      [&](platform::DosTextReader& reader, platform::DosTextWriter& writer) { filter_pieces(reader, writer, keep); },
      place);
  if (result.status != StoreStatus::ok) result.removed = 0;
  return result;
}

Answers ask_about_lines(int fd, std::string_view key, const std::function<bool(std::string_view first_piece)>& ask) {
  Answers answers;
  std::map<std::string, std::size_t> equal_lines;  // of the lines asked about, so far
  std::string line;
  std::string first;
  bool at_line_start = true;
  bool matching = false;
  const auto finish_line = [&] {
    const std::size_t equal_before = equal_lines[line]++;
    answers.asked = true;
    if (ask(first)) answers.chosen.push_back({line, equal_before});
    line.clear();
  };
  platform::DosTextReader reader(fd);
  std::string_view piece;
  while (reader.next(piece)) {
    if (at_line_start) {
      matching = piece.starts_with(key);
      if (matching) first = piece;
    }
    if (matching) line.append(piece);
    at_line_start = ends_line(piece);
    if (at_line_start && matching) finish_line();
  }
  if (!at_line_start && matching) finish_line();
  answers.read_failed = reader.failed();
  return answers;
}

}  // namespace calendar
