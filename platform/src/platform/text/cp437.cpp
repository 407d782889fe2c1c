#include "platform/text/cp437.hpp"

#include "platform/text/cp437_table.hpp"

namespace platform {
namespace {

using cp437_table::decode_utf8;
using cp437_table::kGlyphs;

bool is_control(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// How many continuation bytes follow a lead byte; -1 for a byte that cannot lead (a
// continuation, an overlong two-byte lead, or a lead beyond U+10FFFF).
int continuation_count(std::uint8_t lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

}  // namespace

char32_t cp437_glyph(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> cp437_from_unicode(char32_t cp) { return cp437_table::byte_of(cp); }

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const int extra = continuation_count(static_cast<std::uint8_t>(text[i++]));
    if (extra < 0 || text.size() - i < static_cast<std::size_t>(extra)) return false;
    for (int k = 0; k < extra; ++k)
      if (!is_continuation(static_cast<std::uint8_t>(text[i++]))) return false;
  }
  return true;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80 || is_control(byte)) {
      out += c;
    } else {
      append_utf8(out, kGlyphs[byte]);
    }
  }
  return out;
}

std::string cp437_glyphs_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) append_utf8(out, kGlyphs[static_cast<std::uint8_t>(c)]);
  return out;
}

std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = decode_utf8(text, i);
    const auto byte = cp437_from_unicode(cp);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace platform
