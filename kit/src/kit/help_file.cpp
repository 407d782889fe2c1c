#include "kit/help_file.hpp"

#include "platform/files/regular_file.hpp"
#include "platform/text/ascii.hpp"

namespace kit {

namespace {

// "@<number> <title>": the category and its title, or 0 when the line is no category line.
int category_line(std::string_view line, std::string& title) {
  if (line.size() < 2 || line[0] != '@') return 0;
  std::size_t i = 1;
  long number = 0;
  while (i < line.size() && platform::is_digit(line[i]) && number <= 65535) number = number * 10 + (line[i++] - '0');
  if (i == 1 || number < 1 || number > 65535) return 0;
  if (i < line.size() && line[i] != ' ') return 0;
  while (i < line.size() && line[i] == ' ') ++i;
  title = std::string(line.substr(i));
  return static_cast<int>(number);
}

std::string_view trimmed_right(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

}  // namespace

const HelpTopic* HelpFile::find(int category) const {
  for (const auto& topic : topics)
    if (topic.category == category) return &topic;
  return nullptr;
}

HelpFile parse_help(std::string_view text) {
  if (const auto eof = text.find('\x1A'); eof != std::string_view::npos) text = text.substr(0, eof);
  HelpFile file;
  HelpTopic* topic = nullptr;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    const std::string_view line = trimmed_right(raw);
    if (!line.empty() && line[0] == ';') continue;
    std::string title;
    if (const int category = category_line(line, title)) {
      file.topics.push_back({category, std::string(trimmed_right(title)), {}});
      topic = &file.topics.back();
      continue;
    }
    if (!line.empty() && line[0] == '@') continue;
    if (topic) topic->lines.emplace_back(line);
  }
  for (auto& t : file.topics)
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return file;
}

std::optional<HelpFile> read_help_file(const std::string& path) {
  const std::optional<std::string> text = platform::read_regular_file(path);
  if (!text) return std::nullopt;
  return parse_help(*text);
}

std::vector<std::string> emphasis_runs(std::string_view line) {
  std::vector<std::string> runs(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '~') {
      runs.back() += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '~') {
      runs.back() += '~';
      ++i;
    } else {
      runs.emplace_back();
    }
  }
  return runs;
}

}  // namespace kit
