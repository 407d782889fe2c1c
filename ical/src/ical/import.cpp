#include "ical/import.hpp"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ical/ics_reader.hpp"
#include "platform/files/file_lock.hpp"
#include "platform/text/text_format.hpp"

namespace ical {
namespace {

struct Collected {
  std::vector<std::string> appointments;
  std::vector<std::string> birthdays;
  std::size_t events = 0;
  std::size_t refused = 0;
  std::size_t outside_years = 0;
};

std::string number_text(std::size_t value) { return std::to_string(value); }

// "Ereignis 3 (UID x, "Summary")" for the messages.
std::string event_name(icalcomponent* event, std::size_t number) {
  std::string name = "Ereignis " + number_text(number);
  if (event == nullptr) return name;
  if (const char* uid = icalcomponent_get_uid(event); uid != nullptr) name += std::string(" (UID ") + uid + ")";
  if (const char* summary = icalcomponent_get_summary(event); summary != nullptr) {
    name += std::string(" \"") + summary + "\"";
  }
  return name;
}

void collect(Collected& all, icalcomponent* event, std::size_t number, icaltimezone* local_zone, const Window& window,
             platform::TextSink& messages) {
  ++all.events;
  if (event == nullptr) {
    ++all.refused;
    messages << "kmxical: " << event_name(event, number) << ": unlesbar, übergangen\n";
    return;
  }
  EventLines lines = event_lines(event, local_zone, window);
  if (!lines.refused.empty()) {
    ++all.refused;
    messages << "kmxical: " << event_name(event, number) << ": " << lines.refused << ", übergangen\n";
    return;
  }
  if (lines.outside_years > 0 && lines.appointments.empty() && lines.birthdays.empty()) {
    messages << "kmxical: " << event_name(event, number) << ": außerhalb 1951..2050, übergangen\n";
  }
  all.outside_years += lines.outside_years;
  for (auto& line : lines.appointments) all.appointments.push_back(std::move(line));
  for (auto& line : lines.birthdays) all.birthdays.push_back(std::move(line));
}

const char* store_problem(calendar::StoreStatus status) {
  switch (status) {
    case calendar::StoreStatus::locked:
    case calendar::StoreStatus::temp_locked: return "ist gesperrt (ein Kalender schreibt gerade)";
    case calendar::StoreStatus::unreadable: return "kann nicht gelesen werden";
    default: return "kann nicht geschrieben werden";
  }
}

// Both data files must take the change before either is written: a calendar holding one of
// them, or one that cannot be written, stops the import before anything changes.
bool ready_for_writing(const std::filesystem::path& file, const calendar::RewritePlace& place,
                       platform::TextSink& messages) {
  const platform::LockedFile locked = platform::open_locked_for_reading(file, place.lock_patience);
  const char* problem = nullptr;
  if (locked.busy) {
    problem = store_problem(calendar::StoreStatus::locked);
  } else if (!locked.fd.valid()) {
    problem = store_problem(calendar::StoreStatus::unreadable);
  } else if (::access(file.c_str(), W_OK) != 0) {
    problem = store_problem(calendar::StoreStatus::replace_failed);
  }
  if (problem == nullptr) return true;
  messages << "kmxical: " << file.string() << " " << problem << "; nichts geschrieben\n";
  return false;
}

struct Written {
  bool ok = true;
  std::size_t added = 0;
  std::size_t present = 0;
};

Written write_into(const std::filesystem::path& file, const std::vector<std::string>& records,
                   const calendar::RewritePlace& place, platform::TextSink& messages) {
  if (records.empty()) return {};
  const calendar::Merge merge = calendar::merge_records(file, records, place);
  if (merge.status != calendar::StoreStatus::ok) {
    messages << "kmxical: " << file.string() << " " << store_problem(merge.status) << "; nichts geschrieben\n";
    return {false};
  }
  return {true, merge.added, merge.present};
}

void summary(platform::TextSink& messages, const Collected& all, const Written& appointments,
             const Written& birthdays) {
  messages << "kmxical: " << number_text(all.events) << " Ereignisse gelesen: " << number_text(appointments.added)
           << " Termine und " << number_text(birthdays.added) << " Geburtstage aufgenommen, "
           << number_text(appointments.present + birthdays.present) << " schon vorhanden, "
           << number_text(all.outside_years) << " außerhalb 1951..2050, " << number_text(all.refused)
           << " unlesbar übergangen\n";
}

using Source = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file is read twice (its zones first, then its events): a pipe or a terminal is first
// copied into an unnamed file of its own, so that it can be read again from the start.
Source rereadable(Source file) {
  if (!file || std::fseek(file.get(), 0, SEEK_CUR) == 0) return file;
  Source copy(std::tmpfile(), std::fclose);
  if (!copy) return {nullptr, std::fclose};
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    if (std::fwrite(buffer, 1, got, copy.get()) != got) return {nullptr, std::fclose};
  }
  if (std::ferror(file.get()) != 0 || std::fflush(copy.get()) != 0) return {nullptr, std::fclose};
  return copy;
}

}  // namespace

ImportResult import_calendar(const ImportFiles& files, icaltimezone* local_zone, const Window& window,
                             platform::TextSink& messages) {
  const Source source = rereadable(Source(std::fopen(files.source.c_str(), "re"), std::fclose));
  if (!source) {
    messages << "kmxical: " << files.source.string() << " kann nicht gelesen werden\n";
    return ImportResult::unreadable;
  }
  Collected all;
  const ReadOutcome outcome = read_events(source.get(), [&](icalcomponent* event, std::size_t number) {
    collect(all, event, number, local_zone, window, messages);
  });
  if (outcome.result != ReadResult::ok || std::ferror(source.get()) != 0) {
    messages << "kmxical: " << files.source.string()
             << (outcome.result == ReadResult::broken ? " ist beschädigt: " + outcome.problem
                                                      : std::string(" ist keine iCalendar-Datei"))
             << "; nichts geschrieben\n";
    return ImportResult::unreadable;
  }
  for (const auto& file : {files.appointments, files.birthdays}) calendar::ensure_data_file(file);
  if ((!all.appointments.empty() && !ready_for_writing(files.appointments, files.place, messages)) ||
      (!all.birthdays.empty() && !ready_for_writing(files.birthdays, files.place, messages))) {
    return ImportResult::not_written;
  }
  const Written appointments = write_into(files.appointments, all.appointments, files.place, messages);
  if (!appointments.ok) return ImportResult::not_written;
  const Written birthdays = write_into(files.birthdays, all.birthdays, files.place, messages);
  summary(messages, all, appointments, birthdays);
  return birthdays.ok ? ImportResult::done : ImportResult::not_written;
}

}  // namespace ical
