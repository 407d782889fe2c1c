#pragma once
// Helpers for the calendar's command-line tests: an installed copy of the program in a scratch
// directory, data files written as the DOS program wrote them (code page 437, CR LF), and runs
// under a faked date.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp437.hpp"
#include "tests/support/run_program.hpp"

namespace calendar_test {

namespace fs = std::filesystem;

// The lines (given in UTF-8) as a DOS text file: code page 437, each line ending in CR LF.
inline std::string dos_lines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const auto line : lines) bytes += platform::utf8_to_cp437(line) + "\r\n";
  return bytes;
}

// Text (UTF-8) padded with blanks to width characters.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  std::size_t chars = 0;
  for (const char c : out) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (chars < width) out.append(width - chars, ' ');
  return out;
}

// An appointment line as the entry form writes it: yymmddhhmm and 66 characters of text.
inline std::string appointment(std::string_view key, std::string_view text) {
  return std::string(key) + padded(text, 66);
}

// A birthday line as the entry form writes it: mmdd and 50 characters of text.
inline std::string birthday(std::string_view key, std::string_view text) { return std::string(key) + padded(text, 50); }

inline std::string repeated(std::string_view piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// A calendar installed in a scratch directory of its own, as a user installs it.
class InstalledCalendar {
 public:
  InstalledCalendar() : program_(testsupport::install_program_copy(dir_.path(), "KALMERIX.EXE", "KALMERIX.EXE")) {}

  const fs::path& dir() const { return dir_.path(); }
  const fs::path& program() const { return program_; }
  fs::path file(const std::string& name) const { return dir_ / name; }

  void write(const std::string& name, const std::string& bytes) const { testsupport::write_file(file(name), bytes); }
  std::string read(const std::string& name) const { return testsupport::read_file(file(name)); }

  // Runs the program with the date and time standing at now ("1995-03-15 10:30:00").
  testsupport::RunResult run(const std::vector<std::string>& args, const std::string& now = "1995-03-15 10:30:00",
                             const std::string& input = {}) const {
    testsupport::RunOptions options;
    options.cwd = dir_.path();
    options.faketime = now;
    options.input = input;
    return testsupport::run_program(program_, args, options);
  }

  // The names of the files in the directory, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  testsupport::ScratchDir dir_;
  fs::path program_;
};

}  // namespace calendar_test
