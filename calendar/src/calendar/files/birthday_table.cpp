#include "calendar/files/birthday_table.hpp"

#include <string_view>

#include "calendar/data/records.hpp"
#include "calendar/files/input_file.hpp"
#include "platform/files/dos_text.hpp"

namespace calendar {

BirthdayTable load_birthdays(const std::filesystem::path& path) {
  BirthdayTable table;
  InputFile file(path);
  if (!file.is_open()) return table;
  platform::DosTextReader reader(file.fd());
  std::string_view line;
  while (reader.next(line)) {
    if (is_birthday_to_load(line)) table.lines.emplace_back(line);
  }
  return table;
}

}  // namespace calendar
