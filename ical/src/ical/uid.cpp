#include "ical/uid.hpp"

#include <cstdint>
#include <cstdio>

namespace ical {
namespace {

// FNV-1a, 64 bits: small, stable across builds and machines.
std::uint64_t line_hash(std::string_view line) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : line) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string line_uid(std::string_view line, std::size_t equal_before) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%016llx-%zu@kalmerix", static_cast<unsigned long long>(line_hash(line)),
                      equal_before);
  return text;
}

}  // namespace ical
