#pragma once
// The color set: sixteen PC text attributes (background * 16 + foreground, bit 7 blinks) in
// fixed slots, stored in the color file in slot order.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/file_guard.hpp"
#include "platform/pc/speaker.hpp"

namespace calendar {

enum class ColorSlot : int {
  welcome,
  background,
  text,
  birthday,
  command,
  form,
  error,
  help1,
  help2,
  help3,
  help4,
  menu,
  hot_letter,
  selection,
  message,
  inactive,
};

inline constexpr int kColorSlots = 16;

// The slots hold the values as read, unchecked, as 16-bit numbers; attribute() gives the byte
// that is drawn.
struct ColorSet {
  std::array<std::int16_t, kColorSlots> slots{};
  std::int16_t& operator[](ColorSlot s) { return slots[static_cast<int>(s)]; }
  std::int16_t operator[](ColorSlot s) const { return slots[static_cast<int>(s)]; }
  std::uint8_t attribute(ColorSlot s) const { return static_cast<std::uint8_t>((*this)[s] & 0xFF); }
  friend bool operator==(const ColorSet&, const ColorSet&) = default;
};

// Set n = 1, 2 or 3 is an alternative color set; every other n gives the default set.
ColorSet color_set(int n);
inline ColorSet default_colors() { return color_set(0); }

// The color file's bytes for a set: before each value a line end (CR LF) and the value
// right-aligned in three places; nothing after the last value.
std::string color_file_text(const ColorSet& colors);

// Reads up to sixteen numbers of at most three characters (white space between them) over the
// slots; at the end of the text or at anything that is no number the rest keep their values.
void read_color_text(std::string_view text, ColorSet& colors);

// Reads the color file over the slots; a file that cannot be read changes nothing.
void read_color_file(const std::filesystem::path& path, ColorSet& colors);

// Writes the color file whole or not at all: on any failure (a read-only file or directory, a
// full disk) the file keeps its old content and the result is false. A path that leads to a
// guarded file (one of the program's other files) is refused the same way.
bool write_color_file(const std::filesystem::path& path, const ColorSet& colors, const platform::FileGuard& guarded);

// Writes the color file, sounding a short high tone when that fails; false then.
bool save_color_file(const std::filesystem::path& path, const ColorSet& colors, const platform::FileGuard& guarded,
                     platform::Speaker& speaker);

// Black-and-white mode: the attribute that is drawn in place of attr on a monochrome screen.
std::uint8_t black_and_white(std::uint8_t attr);

}  // namespace calendar
