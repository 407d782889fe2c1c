#include "ical/text.hpp"

#include "platform/text/cp437.hpp"

namespace ical {

std::string_view trim_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string entry_text(std::string_view summary) {
  std::string flat(summary);
  for (char& c : flat) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  std::string text = platform::utf8_to_cp437(flat);
  // Control bytes have glyphs in the code page, but no place in an entry.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return text;
}

}  // namespace ical
