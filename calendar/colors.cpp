#include "calendar/colors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "calendar/text_input.hpp"
#include "platform/text_format.hpp"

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

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
    while (i < text.size() && width < 3 && is_digit(text[i])) {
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

bool write_color_file(const std::filesystem::path& path, const ColorSet& colors) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return false;
  const std::string text = color_file_text(colors);
  const bool written = platform::write_all(fd.get(), text.data(), text.size());
  return fd.close() && written;
}

void save_color_file(const std::filesystem::path& path, const ColorSet& colors, platform::Speaker& speaker) {
  if (!write_color_file(path, colors)) speaker.tone(kWriteFailedTone);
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
