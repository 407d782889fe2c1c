#include "calendar/input_file.hpp"

#include "platform/regular_file.hpp"

namespace calendar {

InputFile::InputFile(const std::filesystem::path& path) : fd_(platform::open_regular_for_reading(path)) {}

}  // namespace calendar
