#include "reminder/popup.hpp"

#include <charconv>
#include <cstdlib>
#include <random>

namespace reminder {

namespace {

constexpr std::size_t kTokenLength = 32;
constexpr char kHex[] = "0123456789abcdef";
// Passed on from the resident copy: the pop-up otherwise runs with the tmux server's environment.
constexpr const char* kPassedOn[] = {"LANG", "LC_ALL", "LC_CTYPE", "KMX_SOUND", "KMX_ALSA_DEVICE"};

bool is_token(std::string_view s) {
  return s.size() == kTokenLength && s.find_first_not_of(kHex) == std::string_view::npos;
}

std::string hex_of(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High half first: 'A' is 0x41 and gives "41". The unsigned byte keeps both indexes within 0
    // to 15 for characters above 127 too.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::string> bytes_of(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // from_chars stops at the first character that is no hex digit: for "4g" end falls one short,
    // and the whole field is refused.
    if (ec != std::errc{} || end != hex.data() + i + 2) return std::nullopt;
    out += static_cast<char>(value);
  }
  return out;
}

std::optional<int> number_of(std::string_view s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = s.find(sep);
    // With no separator left this takes the rest, so an empty input gives one empty part, not
    // none.
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

}  // namespace

// Each draw adds four bits, so the 32 digits hold 128.
std::string new_popup_token() {
  std::random_device random;
  std::string token;
  while (token.size() < kTokenLength) token += kHex[random() & 15];
  return token;
}

PopupLaunch popup_launch(const std::filesystem::path& program, const PopupCall& call, const std::string& token) {
  PopupLaunch launch;
  launch.argv = {program.string(), token};
  launch.env.push_back(std::string(kPopupVariable) + "=" + token + ":" + (call.window.appointment_mode ? "1" : "0") +
                       ":" + std::to_string(call.hour) + ":" + std::to_string(call.minute) + ":" +
                       std::to_string(call.copy_pid) + ":" + hex_of(call.window.line));
  for (const char* name : kPassedOn) {
    if (const char* value = std::getenv(name)) launch.env.push_back(std::string(name) + "=" + value);
  }
  return launch;
}

std::optional<PopupCall> popup_call(int argc, const char* const* argv, const char* variable) {
  if (argc != 2 || variable == nullptr || !is_token(argv[1])) return std::nullopt;
  const std::vector<std::string_view> parts = split(variable, ':');
  if (parts.size() != 6 || parts[0] != argv[1] || (parts[1] != "0" && parts[1] != "1")) return std::nullopt;
  const auto hour = number_of(parts[2]);
  const auto minute = number_of(parts[3]);
  const auto pid = number_of(parts[4]);
  auto line = bytes_of(parts[5]);
  if (!hour || !minute || !pid || !line) return std::nullopt;
  return PopupCall{AlarmWindow{parts[1] == "1", std::move(*line)}, *hour, *minute, *pid};
}

}  // namespace reminder
