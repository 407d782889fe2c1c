#include "calendar/files/guarded_files.hpp"

#include <vector>

namespace calendar {

platform::FileGuard guarded_files(const ProgramFiles& files, WrittenFile written) {
  std::vector<std::filesystem::path> guarded = {files.program, files.config, files.help};
  if (written != WrittenFile::appointments) guarded.push_back(files.appointments);
  if (written != WrittenFile::birthdays) guarded.push_back(files.birthdays);
  if (written != WrittenFile::colors) guarded.push_back(files.colors);
  return platform::FileGuard(std::move(guarded));
}

}  // namespace calendar
