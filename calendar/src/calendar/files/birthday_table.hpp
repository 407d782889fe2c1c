#pragma once
// The birthday file in memory, as every list that shows or prints birthdays reads it.

#include <filesystem>
#include <string>
#include <vector>

namespace calendar {

// Every line of the birthday file that begins with a digit, in file order, each as read (at most
// 78 characters, newline included; the last line may lack it).
struct BirthdayTable {
  std::vector<std::string> lines;
};

// Loads the birthday file; a file that cannot be read gives an empty table.
BirthdayTable load_birthdays(const std::filesystem::path& path);

}  // namespace calendar
