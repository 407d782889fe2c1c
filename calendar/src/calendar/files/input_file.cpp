#include "calendar/files/input_file.hpp"

#include "platform/files/regular_file.hpp"

namespace calendar {

InputFile::InputFile(const std::filesystem::path& path) : fd_(platform::open_regular_for_reading(path)) {}

}  // namespace calendar
