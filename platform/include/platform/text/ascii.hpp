#pragma once
// ASCII letter and digit rules as DOS applied them: only a..z have capitals, only 0..9 are digits,
// whatever the locale says (code page 437 bytes above 127 stay as they are).

#include <string>
#include <string_view>

namespace platform {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = upper(c);
  return out;
}

}  // namespace platform
