#pragma once
// Taking the events of an iCalendar file into the data files: all appointments in one rewrite of
// the appointment file and all birthdays in one of the birthday file, through the calendar's
// sorted insert and lock, so that a calendar writing at the same time loses nothing and lines
// already there are not added twice.

#include <libical/ical.h>

#include <filesystem>

#include "calendar/data/store.hpp"
#include "ical/event_lines.hpp"
#include "platform/text/text_sink.hpp"

namespace ical {

enum class ImportResult {
  done = 0,
  unreadable = 2,  // the file cannot be read or is no iCalendar; nothing written
  not_written = 3  // a data file is locked or cannot be written; nothing written to it
};

struct ImportFiles {
  std::filesystem::path source;
  std::filesystem::path appointments;
  std::filesystem::path birthdays;
  calendar::RewritePlace place;
};

// Messages about single events and the closing summary go to messages.
ImportResult import_calendar(const ImportFiles& files, icaltimezone* local_zone, const Window& window,
                             platform::TextSink& messages);

}  // namespace ical
