#pragma once
// Code page 437, the character set of every screen cell and every data file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph a PC shows for a byte in text-screen memory (0 and 255 show as blanks).
char32_t cp437_glyph(std::uint8_t byte);

// The byte whose glyph or control meaning is the code point, if code page 437 has one.
std::optional<std::uint8_t> cp437_from_unicode(char32_t code_point);

// Text bytes to UTF-8 for standard output: control bytes (below 32, and 127) stay control bytes.
std::string cp437_to_utf8(std::string_view cp437_text);

// Screen bytes to UTF-8: every byte becomes its glyph, as the screen shows it.
std::string cp437_glyphs_to_utf8(std::string_view cp437_text);

// UTF-8 to code page 437; code points the code page lacks become '?'.
std::string utf8_to_cp437(std::string_view utf8_text);

// Whether the text is well-formed UTF-8 (plain ASCII is).
bool is_utf8(std::string_view text);

// Appends one code point to a UTF-8 string.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace platform
