#include "kit/datetext.hpp"

#include <array>

#include "platform/text/text_format.hpp"

namespace kit {

namespace {

constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string date_text(const platform::DateTime& when, int form) {
  const int yy = ((when.year % 100) + 100) % 100;
  switch (form) {
    case 1: {
      if (when.month < 1 || when.month > 12) return {};
      return platform::format("%d %s %02d", when.day, kMonthAbbreviations[when.month - 1], yy);
    }
    case 2: return platform::format("%d-%d-%02d", when.month, when.day, yy);
    case 5: return platform::format("%02d/%02d/%02d", when.month, when.day, yy);
    default: return {};
  }
}

std::string time_text(const platform::DateTime& when, int form) {
  switch (form) {
    case 1: return platform::format("%02d:%02d:%02d", when.hour, when.minute, when.second);
    case 5: return platform::format("%02d:%02d", when.hour, when.minute);
    default: return {};
  }
}

}  // namespace kit
