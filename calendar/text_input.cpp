#include "calendar/text_input.hpp"

#include <algorithm>
#include <climits>

#include "platform/number_text.hpp"
#include "platform/regular_file.hpp"

namespace calendar {

InputFile::InputFile(const std::filesystem::path& path) : fd_(platform::open_regular_for_reading(path)) {}

int number_value(std::string_view text) {
  const long long value = platform::number_value(text, platform::LeadingSpace::white_space);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace calendar
