#pragma once
// The DOS reading rule written out one character at a time, as the model the fast readers are
// checked against: CR dropped, Ctrl-Z ends the file, pieces of at most max_piece characters.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos_buffer.hpp"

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

// Every way of passing over words of lines this processor has, so that a test reads with each.
inline std::vector<platform::WordScan> supported_word_scans() {
  std::vector<platform::WordScan> found;
  for (const auto scan : {platform::WordScan::none, platform::WordScan::avx2, platform::WordScan::avx512})
    if (platform::supports(scan)) found.push_back(scan);
  return found;
}

}  // namespace testsupport
