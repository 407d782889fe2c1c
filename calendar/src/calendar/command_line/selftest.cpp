#include "calendar/command_line/selftest.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "calendar/command_line/crc32.hpp"
#include "platform/files/regular_file.hpp"

namespace calendar {
namespace {

constexpr std::size_t kMarkerSize = sizeof kIntegrityMarker;
constexpr std::size_t kValueSize = 4;

// The slot the build step fills in. Volatile, so that the compiler reads the stamped bytes from
// the program image instead of folding in the zeros it was compiled with.
[[gnu::used]] volatile const char kSlot[kMarkerSize + kValueSize] = {kIntegrityMarker[0],
                                                                     kIntegrityMarker[1],
                                                                     kIntegrityMarker[2],
                                                                     kIntegrityMarker[3],
                                                                     kIntegrityMarker[4],
                                                                     kIntegrityMarker[5],
                                                                     kIntegrityMarker[6],
                                                                     kIntegrityMarker[7],
                                                                     kIntegrityMarker[8],
                                                                     kIntegrityMarker[9],
                                                                     kIntegrityMarker[10],
                                                                     kIntegrityMarker[11],
                                                                     kIntegrityMarker[12],
                                                                     kIntegrityMarker[13],
                                                                     kIntegrityMarker[14],
                                                                     kIntegrityMarker[15],
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0};

}  // namespace

std::uint32_t stored_program_crc() {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kValueSize; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(kSlot[kMarkerSize + i])) << (8 * i);
  return value;
}

std::uint32_t program_crc(std::string bytes, bool* found) {
  // The marker is taken from the slot itself, so that the program file holds it only once.
  char marker_bytes[kMarkerSize];
  for (std::size_t i = 0; i < kMarkerSize; ++i) marker_bytes[i] = kSlot[i];
  const std::string_view marker(marker_bytes, kMarkerSize);
  const auto at = bytes.find(marker);
  const bool has_slot = at != std::string::npos && at + kMarkerSize + kValueSize <= bytes.size();
  if (has_slot) std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + kMarkerSize), kValueSize, '\0');
  if (found) *found = has_slot;
  return crc32(bytes);
}

IntegrityCheck check_program_file(const std::filesystem::path& program, std::uint32_t expected) {
  std::optional<std::string> bytes = platform::read_regular_file(program);
  if (!bytes) return {Integrity::unreadable, 0};
  bool found = false;
  const std::uint32_t computed = program_crc(std::move(*bytes), &found);
  return {found && computed == expected ? Integrity::passed : Integrity::different, computed};
}

IntegrityCheck check_program_file(const std::filesystem::path& program) {
  return check_program_file(program, stored_program_crc());
}

}  // namespace calendar
