#pragma once
// What the calendar keeps for one run: the five program files named after the program file,
// and the settings from the configuration file, the color file and the command line.

#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/files/colors.hpp"

namespace calendar {

// The program path with its last three characters replaced by ext (KALMERIX.EXE -> KALMERIX.TER).
std::filesystem::path derived_name(const std::filesystem::path& program, std::string_view ext);

struct ProgramFiles {
  std::filesystem::path program;
  std::filesystem::path config;        // CFG
  std::filesystem::path colors;        // FAR
  std::filesystem::path birthdays;     // GEB
  std::filesystem::path help;          // HLP
  std::filesystem::path appointments;  // TER
};

ProgramFiles program_files(const std::filesystem::path& program);

inline constexpr std::string_view kDefaultPrinter = "LPT1";
inline constexpr int kDefaultPageLength = 58;
inline constexpr int kMinPageLength = 10;

struct Settings {
  std::string printer{kDefaultPrinter};  // as calendar/printing/printer_name.hpp holds it: UTF-8
  int page_length = kDefaultPageLength;
  ColorSet colors = default_colors();
  bool mouse = false;
  bool black_and_white = false;
  bool bios_output = false;
};

// Applies one line of the configuration file (a piece of at most 78 characters, line end
// included, in code page 437) to the printer name and page length.
void apply_config_line(std::string line, Settings& settings);

// Reads the printer name and page length from the configuration file; a file that cannot be
// read changes nothing. The file is a DOS text file in code page 437, but one written with an
// editor of this system is UTF-8: a line that reads as UTF-8 is taken so (its characters
// outside code page 437 become '?').
void read_config_file(const std::filesystem::path& path, Settings& settings);

}  // namespace calendar
