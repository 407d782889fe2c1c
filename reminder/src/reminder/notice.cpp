#include "reminder/notice.hpp"

#include <cctype>

#include "platform/text/cp437.hpp"
#include "platform/text/text_format.hpp"

namespace reminder {

namespace {

constexpr std::size_t kTextStart = 10;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The text part of the line without its line end and trailing blanks.
std::string_view appointment_text(std::string_view line) {
  if (line.size() <= kTextStart) return {};
  std::string_view text = line.substr(kTextStart);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

}  // namespace

NoticeMode notice_mode_of(std::string_view setting) {
  const std::string value = lower(setting);
  if (value == "always") return NoticeMode::always;
  if (value == "off") return NoticeMode::off;
  return NoticeMode::automatic;
}

std::string notice_body(const AlarmWindow& window, int hour, int minute) {
  std::string body = platform::format(kTimeLine, hour, minute);
  body.erase(0, body.find_first_not_of(' '));
  if (window.appointment_mode) body += "\n" + platform::cp437_glyphs_to_utf8(appointment_text(window.line));
  return body;
}

}  // namespace reminder
