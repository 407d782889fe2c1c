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
constexpr const char* kFilePrefix = "kmxmemo-alarm-";
// The file holds the token, five numbers, the hex of a line of at most 78 characters and the
// hex of what lies beneath a few cells, each the colour changes of a line and a character.
constexpr std::size_t kMaxFileSize = 64 * 1024;

bool is_flag(std::string_view s) { return s == "0" || s == "1"; }

bool is_token(std::string_view s) {
  return s.size() == kTokenLength && s.find_first_not_of(kHex) == std::string_view::npos;
}

std::string hex_of(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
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
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// The cells beneath as hex, separated by commas.
std::string beneath_field(const std::vector<std::string>& beneath) {
  std::string out;
  for (const auto& bytes : beneath) out += (out.empty() ? "" : ",") + hex_of(bytes);
  return out;
}

std::optional<std::vector<std::string>> beneath_of(std::string_view field) {
  std::vector<std::string> out;
  if (field.empty()) return out;
  for (const std::string_view hex : split(field, ',')) {
    auto bytes = bytes_of(hex);
    if (!bytes) return std::nullopt;
    out.push_back(std::move(*bytes));
  }
  return out;
}

}  // namespace

std::string new_popup_token() {
  std::random_device random;
  std::string token;
  while (token.size() < kTokenLength) token += kHex[random() & 15];
  return token;
}

std::optional<PopupLaunch> popup_launch(const std::filesystem::path& private_dir, const std::filesystem::path& program,
                                        const PopupCall& call, const std::string& token) {
  if (private_dir.empty()) return std::nullopt;
  const std::string contents = token + ":" + (call.window.appointment_mode ? "1" : "0") + ":" +
                               std::to_string(call.hour) + ":" + std::to_string(call.minute) + ":" +
                               std::to_string(call.copy_pid) + ":" + hex_of(call.window.line) + ":" +
                               (call.own_window ? "1" : "0") + ":" + beneath_field(call.beneath);
  auto file = platform::PrivateFile::create(private_dir / (kFilePrefix + token), contents);
  if (!file) return std::nullopt;
  std::vector<std::string> env = {std::string(kPopupVariable) + "=" + file->path().string()};
  for (const char* name : kPassedOn) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return PopupLaunch{{program.string(), token}, std::move(env), std::move(*file)};
}

std::optional<PopupCall> popup_call(int argc, const char* const* argv, const char* variable) {
  if (argc != 2 || variable == nullptr || !is_token(argv[1])) return std::nullopt;
  const auto contents = platform::read_private_file(variable, kMaxFileSize);
  if (!contents) return std::nullopt;
  const std::vector<std::string_view> parts = split(*contents, ':');
  if (parts.size() != 8 || parts[0] != argv[1] || !is_flag(parts[1]) || !is_flag(parts[6])) return std::nullopt;
  const auto hour = number_of(parts[2]);
  const auto minute = number_of(parts[3]);
  const auto pid = number_of(parts[4]);
  auto line = bytes_of(parts[5]);
  auto beneath = beneath_of(parts[7]);
  if (!hour || !minute || !pid || !line || !beneath) return std::nullopt;
  return PopupCall{
      AlarmWindow{parts[1] == "1", std::move(*line)}, *hour, *minute, *pid, parts[6] == "1", std::move(*beneath)};
}

}  // namespace reminder
