#include "calendar/files/colors.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "calendar/command_line/number_value.hpp"
#include "calendar/files/input_file.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {
namespace {

using Slots = std::array<std::int16_t, kColorSlots>;

constexpr Slots kDefaultSet = {0x17, 0x07, 0x70, 0x74, 0x71, 0x1F, 0x4E, 0x17,
                               0x1B, 0x4F, 0x1F, 0x30, 0x3E, 0x0E, 0x70, 0x3B};
constexpr Slots kSet1 = {0x70, 0x07, 0x70, 0x71, 0x1F, 0x1F, 0x4E, 0x17,
                         0x1B, 0x4F, 0x1F, 0x70, 0x74, 0x0E, 0x75, 0x78};
constexpr Slots kSet2 = {0x0D, 0x07, 0x70, 0x75, 0x5F, 0x5F, 0x4F, 0x17,
                         0x1B, 0x4F, 0x1F, 0x47, 0x4F, 0x0C, 0x0D, 0x4C};
constexpr Slots kSet3 = {0x70, 0x07, 0x70, 0x7F, 0x07, 0x07, 0x4E, 0x17,
                         0x1B, 0x4F, 0x1F, 0x70, 0x0F, 0x0F, 0x7F, 0x78};

// The tone for a color file that cannot be written: timer divisor 100, about 11.9 kHz.
constexpr std::uint16_t kWriteFailedTone = 100;

// Longest color file worth reading: sixteen numbers with generous white space.
constexpr std::size_t kColorFileLimit = 64 * 1024;

// A link named as the colour file keeps pointing where it did: its target is replaced.
std::filesystem::path written_path(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

// The new content goes beside the file and is renamed over it once it is whole on disk, so the
// file holds either its old values or all the new ones. The name is this process's own.
std::filesystem::path side_file(const std::filesystem::path& target) {
  std::filesystem::path side = target;
  side += platform::format(".%d.$$$", static_cast<int>(::getpid()));
  return side;
}

// After the rename the directory entry goes to disk too, so a crash cannot bring the old file
// back; a failure here changes nothing, the file has been replaced already.
void flush_directory(const std::filesystem::path& dir) {
  const platform::UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) (void)::fsync(fd.get());
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

ColorSet color_set(int n) {
  switch (n) {
    case 1: return ColorSet{kSet1};
    case 2: return ColorSet{kSet2};
    case 3: return ColorSet{kSet3};
    default: return ColorSet{kDefaultSet};
  }
}

std::string color_file_text(const ColorSet& colors) {
  std::string text;
  for (const auto value : colors.slots) {
    text += platform::format("\r\n%3d", value);
  }
  return text;
}

void read_color_text(std::string_view text, ColorSet& colors) {
  std::size_t i = 0;
  for (auto& slot : colors.slots) {
    while (i < text.size() && is_space(text[i])) ++i;
    const std::size_t start = i;
    std::size_t width = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      ++i;
      ++width;
    }
    const std::size_t digits_start = i;
    while (i < text.size() && width < 3 && platform::is_digit(text[i])) {
      ++i;
      ++width;
    }
    if (i == digits_start) return;
    slot = static_cast<std::int16_t>(number_value(text.substr(start, i - start)));
  }
}

void read_color_file(const std::filesystem::path& path, ColorSet& colors) {
  InputFile file(path);
  if (!file.is_open()) return;
  std::string text;
  char buffer[4096];
  while (text.size() < kColorFileLimit) {
    const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // A Ctrl-Z ends a DOS text file.
  if (const auto end = text.find('\x1A'); end != std::string::npos) text.resize(end);
  read_color_text(text, colors);
}

bool write_color_file(const std::filesystem::path& path, const ColorSet& colors, const platform::FileGuard& guarded) {
  if (guarded.reaches(path)) return false;
  const std::filesystem::path target = written_path(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // A file its owner made read-only stays as it is, as it would when written in place.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  const std::filesystem::path side = side_file(target);
  // A side file of a killed run with the same process number is stale; O_EXCL then makes sure
  // that no link in its place leads the bytes elsewhere.
  ::unlink(side.c_str());
  platform::UniqueFd fd(::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.valid()) return false;
  const std::string text = color_file_text(colors);
  const bool written = platform::write_all(fd.get(), text.data(), text.size()) &&
                       (!exists || ::fchmod(fd.get(), old.st_mode & 07777) == 0) && ::fsync(fd.get()) == 0;
  if (!fd.close() || !written || ::rename(side.c_str(), target.c_str()) != 0) {
    ::unlink(side.c_str());
    return false;
  }
  flush_directory(target.parent_path());
  return true;
}

bool save_color_file(const std::filesystem::path& path, const ColorSet& colors, const platform::FileGuard& guarded,
                     platform::Speaker& speaker) {
  if (write_color_file(path, colors, guarded)) return true;
  speaker.tone(kWriteFailedTone);
  return false;
}

std::uint8_t black_and_white(std::uint8_t attr) {
  if (attr == 0) return 0;
  const std::uint8_t blink = attr & 0x80;
  const int background = (attr >> 4) & 0x07;
  const int foreground = attr & 0x0F;
  if (background == 2 || background == 3 || background == 7) {
    const bool bright = (foreground & 0x0A) == 0x0A;
    return static_cast<std::uint8_t>(blink | 0x70 | (bright ? 0x0F : 0x00));
  }
  const bool bright = (foreground & 0x08) != 0 && foreground != 0x08;
  return static_cast<std::uint8_t>(blink | (bright ? 0x0F : 0x07));
}

}  // namespace calendar
