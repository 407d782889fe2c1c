#pragma once
// CRC-32 (the polynomial of zip and Ethernet), for the program's integrity test.

#include <array>
#include <cstdint>
#include <string_view>

namespace calendar {

namespace crc32_detail {
constexpr std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
inline constexpr auto kTable = make_table();
}  // namespace crc32_detail

// The CRC-32 of bytes; pass an earlier result as crc to go on over several blocks.
constexpr std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) {
  crc = ~crc;
  for (const char b : bytes) crc = crc32_detail::kTable[(crc ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The program file holds its expected CRC in four bytes (little-endian) right after this
// marker; the CRC is taken over the whole file with those four bytes set to zero.
inline constexpr char kIntegrityMarker[16] = {'@', '@', 'K', 'M', 'X', '-', 'I', 'N',
                                              'T', 'E', 'G', 'R', 'I', 'T', 'Y', '@'};

}  // namespace calendar
