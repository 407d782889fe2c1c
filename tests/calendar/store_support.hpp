#pragma once
// Helpers for the data file writers' tests: DOS text files built from lines, and records.

#include <string>
#include <vector>

#include "calendar/data/records.hpp"

namespace store_test {

// Lines as a DOS text file, each ending in CR LF.
inline std::string dos(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// An appointment line from its ten key digits and a text, as the entry form writes it.
inline std::string appt(const std::string& key, const std::string& text) {
  return key + text + std::string(text.size() < 66 ? 66 - text.size() : 0, ' ');
}

// The nth of many distinct appointment lines, in text order of n.
inline std::string numbered(int n, const std::string& tag = "Eintrag") {
  const std::string digits = std::to_string(1000000 + n).substr(1);  // six digits
  return appt("9501" + digits.substr(0, 2) + digits.substr(2, 4), tag + " " + std::to_string(n));
}

}  // namespace store_test
