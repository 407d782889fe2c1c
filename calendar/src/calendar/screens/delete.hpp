#pragma once
// The "Löschen" menu: old appointments without asking, the appointments of a date and the
// birthdays of a day after asking about each one. Every question is asked before the data file
// is locked, so that a calendar started from a question (DOS shell) can still write it; the
// lines answered yes are then removed under the lock, found again by content and place.
// Kept lines stay byte for byte in their order; a rewrite that fails leaves the file as it was
// and shows its message instead of a result.

#include <filesystem>
#include <optional>
#include <string>

#include "calendar/data/store.hpp"
#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// The numbers a deletion reports its failures under.
struct DeleteErrors {
  int unreadable;   // the data file cannot be read
  int temp_failed;  // $TEMP.KMX cannot be made or written
};

// The message for a deletion's store status, without line ends or bell (the window breaks it at
// blanks); nullopt for ok. The deletion's own failures are indented by two blanks; a failed
// replacement and held locks get the entry's wording (221, 222).
std::optional<std::string> delete_failure_message(StoreStatus status, const DeleteErrors& errors,
                                                  const std::filesystem::path& data_file);

// " Alte Termine ": removes every appointment dated before today and shows how many went.
void delete_old(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments);

// " Einen Termin ": asks about every appointment of the typed date; rewrites only after a yes,
// and says that appointments were deleted only when a line went.
void delete_of_date(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments);

// " Geburtstag   ": asks about every birthday of the typed day and month; always rewrites, and
// says that something was deleted only when a line went.
void delete_birthday(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& birthdays);

}  // namespace calendar
