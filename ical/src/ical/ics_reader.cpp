#include "ical/ics_reader.hpp"

#include <strings.h>

#include <string_view>
#include <vector>

#include "ical/ical_handles.hpp"
#include "platform/text/ascii.hpp"

namespace ical {
namespace {

using platform::upper;

constexpr std::string_view kBegin = "BEGIN:";
constexpr std::string_view kEnd = "END:";
constexpr std::string_view kCrLf = "\r\n";

char* read_chunk(char* buffer, std::size_t size, void* file) {
  return std::fgets(buffer, static_cast<int>(size), static_cast<std::FILE*>(file));
}

bool starts_with_nocase(std::string_view line, std::string_view prefix) {
  return line.size() >= prefix.size() && ::strncasecmp(line.data(), prefix.data(), prefix.size()) == 0;
}

// Walks the unfolded content lines, keeping track of the nesting; hands each component that
// stands directly in the calendar, with its text, to whole().
class Walker {
 public:
  using Whole = std::function<void(const std::string& name, const std::string& text)>;

  ReadOutcome walk(std::FILE* file, const Whole& whole) {
    std::rewind(file);
    const Parser parser(icalparser_new());
    icalparser_set_gen_data(parser.get(), file);
    ReadOutcome outcome;
    std::size_t number = 0;
    for (char* raw = nullptr; (raw = icalparser_get_line(parser.get(), read_chunk)) != nullptr;) {
      std::string line(raw);
      icalmemory_free_buffer(raw);
      ++number;
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      if (line.empty()) continue;
      if (!take(line, number, whole, outcome)) return outcome;
    }
    if (started_ && !open_.empty()) {
      return {ReadResult::broken, "Datei endet in " + open_.back() + " (Zeile " + std::to_string(number) + ")"};
    }
    if (!started_) return {ReadResult::not_icalendar, {}};
    return outcome;
  }

 private:
  bool take(const std::string& line, std::size_t number, const Whole& whole, ReadOutcome& outcome) {
    if (!started_) {
      if (upper(line) != "BEGIN:VCALENDAR") {
        outcome.result = ReadResult::not_icalendar;
        return false;
      }
      started_ = true;
    }
    if (starts_with_nocase(line, kBegin)) {
      open_.push_back(upper(line.substr(kBegin.size())));
    } else if (starts_with_nocase(line, kEnd)) {
      if (open_.empty() || open_.back() != upper(line.substr(kEnd.size()))) {
        outcome = {ReadResult::broken, "unpassendes " + line + " in Zeile " + std::to_string(number)};
        return false;
      }
      open_.pop_back();
      if (open_.size() == 1) {
        text_ += line;
        text_ += kCrLf;
        whole(name_, text_);
        text_.clear();
        return true;
      }
    }
    if (open_.size() >= 2) {
      if (open_.size() == 2 && starts_with_nocase(line, kBegin)) name_ = open_.back();
      text_ += line;
      text_ += kCrLf;
    }
    return true;
  }

  bool started_ = false;
  std::vector<std::string> open_;
  std::string name_;
  std::string text_;
};

Component parse_text(const std::string& text) { return Component(icalparser_parse_string(text.c_str())); }

}  // namespace

ReadOutcome read_events(std::FILE* file, const std::function<void(icalcomponent* event, std::size_t number)>& each) {
  std::string zones = "BEGIN:VCALENDAR\r\n";
  Walker first;
  ReadOutcome outcome = first.walk(file, [&](const std::string& name, const std::string& text) {
    if (name == "VTIMEZONE") zones += text;
  });
  if (outcome.result != ReadResult::ok) return outcome;
  zones += "END:VCALENDAR\r\n";
  const Component zone_calendar = parse_text(zones);
  if (!zone_calendar) return {ReadResult::broken, "Zeitzonen unlesbar"};
  std::size_t number = 0;
  Walker second;
  return second.walk(file, [&](const std::string& name, const std::string& text) {
    if (name != "VEVENT") return;
    const Component parsed = parse_text("BEGIN:VCALENDAR\r\n" + text + "END:VCALENDAR\r\n");
    ++number;
    icalcomponent* event = parsed ? icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT) : nullptr;
    if (event == nullptr) {
      each(nullptr, number);
      return;
    }
    icalcomponent_remove_component(parsed.get(), event);
    const Component owned(event);
    icalcomponent_add_component(zone_calendar.get(), event);
    each(event, number);
    icalcomponent_remove_component(zone_calendar.get(), event);
  });
}

}  // namespace ical
