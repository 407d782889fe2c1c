#pragma once
// printf-style formatting into a string, the one way every module builds a formatted text.
// The compiler checks each call's arguments against its format.

#include <cstdarg>
#include <optional>
#include <string>

namespace platform {

// The formatted text; nullopt when the C library refuses the format.
[[gnu::format(printf, 1, 2)]] std::optional<std::string> try_format(const char* format, ...);
std::optional<std::string> try_vformat(const char* format, va_list args);

// The formatted text; empty when the C library refuses the format.
[[gnu::format(printf, 1, 2)]] std::string format(const char* format, ...);

}  // namespace platform
