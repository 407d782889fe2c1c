#include "calendar/command_line/number_value.hpp"

#include <algorithm>
#include <climits>

#include "platform/text/number_text.hpp"

namespace calendar {

int number_value(std::string_view text) {
  const long long value = platform::number_value(text, platform::LeadingSpace::white_space);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace calendar
