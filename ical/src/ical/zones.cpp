#include "ical/zones.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace ical {
namespace {

constexpr std::string_view kZoneFolder = "zoneinfo/";

std::string zone_of_localtime_link() {
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (ec) return {};
  const auto at = target.find(kZoneFolder);
  return at == std::string::npos ? std::string() : target.substr(at + kZoneFolder.size());
}

std::string zone_of_timezone_file() {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen("/etc/timezone", "re"), std::fclose);
  if (!in) return {};
  char line[128] = {};
  if (std::fgets(line, sizeof line, in.get()) == nullptr) return {};
  std::string name(line);
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return name;
}

}  // namespace

std::string system_zone_name() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    return std::string(tz[0] == ':' ? tz + 1 : tz);
  }
  if (std::string linked = zone_of_localtime_link(); !linked.empty()) return linked;
  return zone_of_timezone_file();
}

icaltimezone* zone_named(const std::string& name) {
  if (name.empty() || name == "UTC") return icaltimezone_get_utc_timezone();
  icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
  return zone != nullptr ? zone : icaltimezone_get_utc_timezone();
}

}  // namespace ical
