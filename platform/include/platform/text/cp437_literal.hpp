#pragma once
// German texts and box-drawing characters stand in the source as UTF-8 and are turned into the
// code page 437 bytes that screens and data files hold when the program is built:
//   constexpr std::string_view kTitle = "┤ Nächster Monat ├"_cp437;
// A character that code page 437 lacks stops the build.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/text/cp437_table.hpp"

namespace platform {

// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  consteval Utf8Literal(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  char bytes[N] = {};
};

namespace cp437_literal {

template <std::size_t N>
struct Converted {
  std::array<char, N> bytes = {};
  std::size_t size = 0;
};

// Not constexpr on purpose: reaching it during constant evaluation is the build error.
inline void character_missing_from_code_page_437() {}

template <std::size_t N>
consteval Converted<N> convert(const Utf8Literal<N>& text) {
  Converted<N> out;
  const std::string_view utf8(text.bytes, N - 1);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = cp437_table::byte_of(cp437_table::decode_utf8(utf8, i));
    if (!byte) character_missing_from_code_page_437();
    out.bytes[out.size++] = static_cast<char>(*byte);
  }
  return out;
}

template <Utf8Literal Text>
inline constexpr Converted kConverted = convert(Text);

}  // namespace cp437_literal

inline namespace literals {

// The literal's text in code page 437.
template <Utf8Literal Text>
consteval std::string_view operator""_cp437() {
  const auto& converted = cp437_literal::kConverted<Text>;
  return {converted.bytes.data(), converted.size};
}

}  // namespace literals
}  // namespace platform
