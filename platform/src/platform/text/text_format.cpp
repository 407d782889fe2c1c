#include "platform/text/text_format.hpp"

#include <cstdio>

namespace platform {

std::optional<std::string> try_vformat(const char* format, va_list args) {
  va_list measuring;
  va_copy(measuring, args);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (std::vsnprintf(text.data(), text.size(), format, args) != length) return std::nullopt;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::optional<std::string> try_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  auto text = try_vformat(format, args);
  va_end(args);
  return text;
}

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  auto text = try_vformat(format, args);
  va_end(args);
  return text ? std::move(*text) : std::string();
}

}  // namespace platform
