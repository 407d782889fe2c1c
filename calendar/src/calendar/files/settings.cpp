#include "calendar/files/settings.hpp"

#include <algorithm>
#include <climits>

#include "calendar/command_line/number_value.hpp"
#include "calendar/files/input_file.hpp"
#include "calendar/printing/printer_name.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/cp437.hpp"

namespace calendar {
namespace {

constexpr std::string_view kPrinterKey = "PRINTER=";
constexpr std::string_view kPageLengthKey = "SEITENLAENGE=";

// The page length is a 16-bit number in the printing code.
constexpr int kMaxPageLength = SHRT_MAX;

// Lines are read whole (up to this length) and then cut into pieces of characters, so that a
// line in UTF-8 breaks where its characters do. A multiple of the piece, so that a longer line
// still breaks where the pieces of the DOS version did.
constexpr std::size_t kPiece = platform::DosTextReader::kMaxPiece;
constexpr std::size_t kWholeLine = kPiece * 1024;

bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string trimmed(const std::string& text) {
  auto begin = text.begin();
  auto end = text.end();
  while (end != begin && is_blank_or_control(*(end - 1))) --end;
  while (begin != end && is_blank_or_control(*begin)) ++begin;
  return std::string(begin, end);
}

// A line that reads as UTF-8 was written on this system; any other is code page 437.
std::string config_line_as_cp437(const std::string& line) {
  return platform::is_utf8(line) ? platform::utf8_to_cp437(line) : line;
}

}  // namespace

std::filesystem::path derived_name(const std::filesystem::path& program, std::string_view ext) {
  std::string name = program.string();
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  name += ext;
  return name;
}

ProgramFiles program_files(const std::filesystem::path& program) {
  return ProgramFiles{program,
                      derived_name(program, "CFG"),
                      derived_name(program, "FAR"),
                      derived_name(program, "GEB"),
                      derived_name(program, "HLP"),
                      derived_name(program, "TER")};
}

void apply_config_line(std::string line, Settings& settings) {
  // Both keys lose the first characters of the line whether or not they stand at its start.
  if (line.find(kPrinterKey) != std::string::npos) {
    std::fill_n(line.begin(), kPrinterKey.size(), ' ');
    settings.printer = printer_name_from_cp437(trimmed(line));
  }
  if (line.find(kPageLengthKey) != std::string::npos) {
    std::fill_n(line.begin(), kPageLengthKey.size(), ' ');
    settings.page_length = std::clamp(number_value(line), kMinPageLength, kMaxPageLength);
  }
}

void read_config_file(const std::filesystem::path& path, Settings& settings) {
  InputFile file(path);
  if (!file.is_open()) return;
  platform::DosTextReader reader(file.fd(), kWholeLine);
  std::string line;
  while (reader.next(line)) {
    const std::string text = config_line_as_cp437(line);
    for (std::size_t at = 0; at < text.size(); at += kPiece) apply_config_line(text.substr(at, kPiece), settings);
  }
}

}  // namespace calendar
