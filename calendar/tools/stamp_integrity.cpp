// Build step after linking and stripping the calendar: stores the CRC-32 of the program file
// (taken with its four-byte slot zeroed) in that slot, in place, so that /C can check the file
// later.
// Usage: stamp_integrity PROGRAM_FILE

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "calendar/command_line/crc32.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: stamp_integrity PROGRAM_FILE\n";
    return 2;
  }
  std::string bytes;
  {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::cerr << "stamp_integrity: cannot read " << argv[1] << '\n';
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string_view marker(calendar::kIntegrityMarker, sizeof calendar::kIntegrityMarker);
  const auto at = bytes.find(marker);
  if (at == std::string::npos || bytes.find(marker, at + 1) != std::string::npos ||
      at + marker.size() + 4 > bytes.size()) {
    std::cerr << "stamp_integrity: " << argv[1] << " has no single integrity slot\n";
    return 1;
  }
  const std::size_t slot = at + marker.size();
  for (std::size_t i = 0; i < 4; ++i) bytes[slot + i] = '\0';
  const std::uint32_t crc = calendar::crc32(bytes);
  char value[4];
  for (std::size_t i = 0; i < 4; ++i) value[i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  std::fstream out(argv[1], std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(slot));
  out.write(value, 4);
  out.close();
  if (!out) {
    std::cerr << "stamp_integrity: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
