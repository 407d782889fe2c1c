#pragma once
// Forty appointments of 15.03.95, one a minute from 00:01, half of them with texts so long that
// their entries wrap onto a second row of the window, mixed so that pages end on either count:
// by rows (a long entry that no longer fits) and by lines (eighteen of them).

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_format.hpp"
#include "tests/calendar/calendar_files.hpp"

namespace calendar_test {

inline constexpr int kMixedCount = 40;
// Entry i (from 1) wraps where the pattern holds an L.
inline constexpr std::string_view kMixedPattern = "LLLLLLLLLSLSSSSSSSSSSSSSSSSLLLLSLLLSLLLS";

inline bool mixed_is_long(int i) { return kMixedPattern[static_cast<std::size_t>(i - 1)] == 'L'; }

// 60 characters: 55 fill the first row behind the entry's head, 5 go to the second.
inline std::string mixed_text(int i) {
  if (!mixed_is_long(i)) return platform::format("Termin %d", i);
  std::string text = platform::format("Termin %d mit einem Text, der nicht in eine Zeile passt", i);
  return text + std::string(60 - text.size(), '.');
}

inline std::string mixed_file() {
  std::string bytes;
  for (int i = 1; i <= kMixedCount; ++i)
    bytes += dos_lines({appointment(platform::format("95031500%02d", i), mixed_text(i))});
  return bytes;
}

// The window rows of entries first..last (from 1) as they stand, without trailing blanks.
inline std::vector<std::string> mixed_rows(int first, int last) {
  std::vector<std::string> rows;
  for (int i = first; i <= last; ++i) {
    const std::string entry = platform::format(" Mi 15.03.95, 00:%02d h: ", i) + mixed_text(i);
    rows.push_back(entry.substr(0, 78));
    if (entry.size() > 78) rows.push_back(entry.substr(78));
  }
  return rows;
}

// The last n rows of these.
inline std::vector<std::string> last_rows(const std::vector<std::string>& rows, std::size_t n) {
  return {rows.end() - static_cast<std::ptrdiff_t>(n), rows.end()};
}

}  // namespace calendar_test
