// Fuzz target: one input is a help file, optionally followed by a NUL and scroll keys. The
// parsed topics must keep the file's rules (categories 1..65535, no trailing blanks, no empty
// last line, find gives the first topic), and showing a topic in its window on a headless desk,
// paged through with the keys, must put the screen back as it was.

#include <cstdint>
#include <string>

#include "kit/help.hpp"
#include "kit/help_file.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

namespace keys = platform::keys;
using fuzzsupport::check;

bool ends_blank(const std::string& text) {
  return !text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r');
}

void check_topics(const kit::HelpFile& file) {
  for (const kit::HelpTopic& topic : file.topics) {
    check(topic.category >= 1 && topic.category <= 65535, "category out of range");
    check(!ends_blank(topic.title), "title keeps trailing blanks");
    check(topic.lines.empty() || !topic.lines.back().empty(), "empty last line kept");
    check(file.find(topic.category) != nullptr && file.find(topic.category)->category == topic.category,
          "find misses a category");
    for (const std::string& line : topic.lines) {
      check(!ends_blank(line), "line keeps trailing blanks");
      check(line.find('\n') == std::string::npos, "line holds a line end");
      std::string joined;
      for (const std::string& run : kit::emphasis_runs(line)) joined += run;
      check(joined.size() <= line.size(), "emphasis runs longer than their line");
    }
  }
}

constexpr keys::Key kScrollKeys[] = {keys::kPgDn, keys::kPgUp, keys::kDown, keys::kUp, keys::kHome, keys::kEnd};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzzsupport::split(fuzzsupport::as_text(data, size), 2);
  const kit::HelpFile file = kit::parse_help(parts[0]);
  check_topics(file);

  // The window only for inputs with keys: drawing costs a hundred times the parsing.
  if (parts.size() < 2) return 0;
  const auto path = fuzzsupport::work_dir() / "KALMERIX.HLP";
  fuzzsupport::put(path, parts[0]);
  platform::ManualClock clock{{1992, 2, 5, 14, 5, 9, 0}};
  platform::HeadlessTerminal terminal{&clock};
  terminal.set_idle_limit(50);
  platform::RecordingSpeaker speaker;
  kit::Desk desk{terminal, clock, speaker};
  kit::define_help(desk, path.string(), keys::kF1, kit::HelpColors{});
  // A few keys page through any text; every key redraws the whole window.
  const std::string scroll = parts[1].substr(0, 12);
  const int category = file.topics.empty() ? 1 : file.topics[scroll.size() % file.topics.size()].category;
  kit::push_help(desk, category);
  for (const char c : scroll) terminal.push_key(kScrollKeys[static_cast<unsigned char>(c) % std::size(kScrollKeys)]);
  terminal.push_key(keys::kEsc);

  const platform::Screen before = desk.screen();
  kit::show_help(desk);
  check(desk.screen().cells() == before.cells(), "help window leaves marks on the screen");
  check(desk.screen().cursor().visible == before.cursor().visible, "help window leaves the cursor switched");
  check(terminal.script_done(), "help window stops reading keys before Esc");
  return 0;
}
