#pragma once
// The help file (pure parsing). A code page 437 text file with DOS or Unix line ends:
//
//   ; a comment line (only at the start of a line)
//   @11 Sicherheitskopien anlegen
//   The text of help category 11, line by line, shown as written.
//   ~F1~ marks text between tildes for emphasis; ~~ is a tilde.
//   @12 Neue Termindatei
//   ...
//
// A line "@<number> <title>" starts the category with that number (1..65535); the lines up to
// the next such line or the end of the file (or a Ctrl-Z) are its text; trailing blanks are
// dropped. Lines before the first category are ignored, and so is every other line that
// starts with "@".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct HelpTopic {
  int category = 0;
  std::string title;
  std::vector<std::string> lines;
};

struct HelpFile {
  std::vector<HelpTopic> topics;
  // The first topic of the category, or null.
  const HelpTopic* find(int category) const;
};

HelpFile parse_help(std::string_view text);

// Reads and parses a help file; nullopt when it cannot be read.
std::optional<HelpFile> read_help_file(const std::string& path);

// A help text line split into runs: even runs plain, odd runs emphasised (tildes removed).
std::vector<std::string> emphasis_runs(std::string_view line);

}  // namespace kit
