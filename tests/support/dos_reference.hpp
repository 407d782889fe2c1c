#pragma once
// The DOS reading rule written out one character at a time, as the model the fast readers are
// checked against: CR dropped, Ctrl-Z ends the file, pieces of at most max_piece characters.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/line_scan.hpp"

namespace testsupport {

inline std::vector<std::string> reference_pieces(const std::string& bytes, std::size_t max_piece = 78) {
  std::vector<std::string> pieces;
  std::string piece;
  std::size_t i = 0;
  bool ended = false;
  while (!ended) {
    piece.clear();
    while (piece.size() < max_piece) {
      if (i == bytes.size() || bytes[i] == '\x1A') {
        ended = true;
        break;
      }
      const char c = bytes[i++];
      if (c == '\r') continue;
      piece += c;
      if (c == '\n') break;
    }
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

// Every path of the line scan this processor can take, the plain one first, so that a test
// reads with each.
inline std::vector<platform::ScanPath> supported_scan_paths() {
  std::vector<platform::ScanPath> found;
  for (const auto path : platform::all_scan_paths())
    if (platform::supports(path)) found.push_back(path);
  return found;
}

}  // namespace testsupport
