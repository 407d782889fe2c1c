#include "platform/text/terminal_text.hpp"

namespace platform {
namespace {

constexpr char kEsc = '\x1B';
constexpr char kBel = '\a';
constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';

bool between(char c, unsigned char low, unsigned char high) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

// A control byte that a line's text keeps: ESC only as the start of a colour, whole.
bool is_line_control(char c) {
  const bool control = between(c, 0x00, 0x1F) || c == 0x7F;
  return control && c != kEsc && c != kTab && c != kLineFeed;
}

bool is_parameter(char c) { return between(c, 0x30, 0x3F); }
bool is_intermediate(char c) { return between(c, 0x20, 0x2F); }

bool starts_control_string(char c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

std::size_t skip_intermediates(std::string_view text, std::size_t i) {
  while (i < text.size() && is_intermediate(text[i])) ++i;
  return i;
}

std::size_t csi_length(std::string_view text) {
  std::size_t i = 2;
  while (i < text.size() && is_parameter(text[i])) ++i;
  i = skip_intermediates(text, i);
  return i < text.size() && between(text[i], 0x40, 0x7E) ? i + 1 : i;
}

std::size_t control_string_length(std::string_view text) {
  for (std::size_t i = 2; i < text.size(); ++i) {
    if (text[i] == kBel) return i + 1;
    if (text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
  }
  return text.size();
}

std::size_t escape_length(std::string_view text) {
  const std::size_t i = skip_intermediates(text, 1);
  return i < text.size() && between(text[i], 0x30, 0x7E) ? i + 1 : i;
}

std::size_t sequence_length(std::string_view text) {
  if (text.size() < 2) return text.size();
  if (text[1] == '[') return csi_length(text);
  if (starts_control_string(text[1])) return control_string_length(text);
  return escape_length(text);
}

}  // namespace

std::string_view escape_sequence(std::string_view text) { return text.substr(0, sequence_length(text)); }

bool is_colour_sequence(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != kEsc || sequence[1] != '[' || sequence.back() != 'm') return false;
  for (const char c : sequence.substr(2, sequence.size() - 3)) {
    if (!between(c, '0', '9') && c != ';' && c != ':') return false;
  }
  return true;
}

std::string terminal_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const char c = text.front();
    if (c != kEsc) {
      if (c != kBel) out += c;
      text.remove_prefix(1);
      continue;
    }
    const std::string_view sequence = escape_sequence(text);
    if (is_colour_sequence(sequence)) out += sequence;
    text.remove_prefix(sequence.size());
  }
  return out;
}

std::string terminal_line_text(std::string_view text) {
  // Only whole colour sequences are left with an ESC, and none of them holds a control byte.
  std::string out = terminal_safe_text(text);
  std::erase_if(out, is_line_control);
  return out;
}

}  // namespace platform
