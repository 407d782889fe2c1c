#include "calendar/printing/printer_name.hpp"

#include <array>

#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"

namespace calendar {
namespace {

constexpr std::array<std::string_view, 4> kPrinterDevices = {"LPT1", "LPT2", "LPT3", "PRN"};
constexpr std::string_view kCut = "...";

}  // namespace

bool is_printer_device(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  const std::string capitals = platform::upper(name);
  for (const auto device : kPrinterDevices)
    if (capitals == device) return true;
  return false;
}

std::string printer_name_from_utf8(std::string_view utf8) {
  return is_printer_device(utf8) ? platform::upper(utf8) : std::string(utf8);
}

std::string printer_name_from_cp437(std::string_view cp437) {
  return printer_name_from_utf8(platform::cp437_to_utf8(cp437));
}

std::string shown_printer_name(std::string_view name) { return platform::utf8_to_cp437(name); }

std::string shortened_printer_name(std::string_view name, std::size_t room) {
  const std::string shown = shown_printer_name(name);
  if (shown.size() <= room) return shown;
  return std::string(kCut) + shown.substr(shown.size() - (room - kCut.size()));
}

}  // namespace calendar
