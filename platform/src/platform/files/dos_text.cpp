#include "platform/files/dos_text.hpp"

#include <algorithm>

namespace platform {

DosTextReader::DosTextReader(int fd, std::size_t max_piece, std::size_t buffer_size, ScanPath path)
    : max_piece_(std::max<std::size_t>(max_piece, 1)), buffer_(fd, std::max(buffer_size, 4 * (max_piece_ + 2)), path) {}

bool DosTextReader::next(std::string& piece) {
  std::string_view view;
  if (!next(view)) {
    piece.clear();
    return false;
  }
  piece.assign(view);
  return true;
}

}  // namespace platform
