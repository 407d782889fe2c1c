#include "calendar/screens/delete.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "calendar/data/dates.hpp"
#include "calendar/data/records.hpp"
#include "calendar/files/delete_lines.hpp"
#include "calendar/files/input_file.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/entry.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kOldTitle = "┤ Löschen alter Termine ├"_cp437;
constexpr std::string_view kDateTitle = "┤ Datum löschen ├"_cp437;
constexpr std::string_view kBirthdayTitle = "┤ Geburtstag löschen ├"_cp437;
constexpr std::string_view kAllOldDeleted = "Alle alten Termine wurden gelöscht."_cp437;
constexpr std::string_view kNoOldOnes = "Es gibt keine zu löschenden Termine."_cp437;
constexpr std::string_view kDeleted = "Termin(e) wurde(n) gelöscht."_cp437;
constexpr std::string_view kNothingDeleted = "Es wurde nichts gelöscht."_cp437;
constexpr std::string_view kNoMatch = "Es gibt keine entsprechenden Termine.";
constexpr std::string_view kNoBirthdayDeleted = "Es wurde nicht(s) gelöscht."_cp437;
constexpr std::string_view kQuestion = "Soll gelöscht werden? (J/n) "_cp437;
constexpr std::string_view kEntryLabel = "Eintrag: ";
constexpr std::uint8_t kAnswerAttr = 0x3E;

constexpr DeleteErrors kOldErrors{212, 216};
constexpr DeleteErrors kDateErrors{213, 218};
constexpr DeleteErrors kBirthdayErrors{214, 219};

constexpr kit::Rect kMainFrame{.top = 6, .left = 15, .bottom = 17, .right = 64};
// Where a message shared with the entry stands: below the date form, clear of the result's row.
constexpr int kSharedMessageRow = 4;
// Both questions are centred across; only their sizes count here.
constexpr kit::Rect kAppointmentQuestion{.top = 10, .left = 0, .bottom = 16, .right = 76};
constexpr kit::Rect kBirthdayQuestion{.top = 12, .left = 0, .bottom = 16, .right = 73};

// One date form: its label, its field and how the typed characters make the key.
struct DateForm {
  std::string_view label;
  int label_col;
  int field_col;
  std::string_view picture;
  std::size_t stored;
  std::string (*key_of)(const std::string& typed);
};

constexpr int kFormRow = 2;

const DateForm kAppointmentDate{
    "Datum", 3,
    10,      "<0123>#'.'<01>#'.'##",
    6,       [](const std::string& d) {
                                  return std::string{d[4], d[5], d[2], d[3], d[0], d[1]}; }};
const DateForm kBirthdayDate{
    "Zu löschendes Geburtsdatum: "_cp437, 7, 36, "<0123>#'.'<01>#'.'", 4, [](const std::string& d) {
      return std::string{d[2], d[3], d[0], d[1]};
    }};

void open_main_window(kit::Desk& desk, const ColorSet& colors, std::string_view title) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, kMainFrame, kit::Box::single, kit::Colors::same(text))) error_exit(desk, 1);
  kit::title(desk, title, kit::TitlePlace::centred, text);
  window_shadow(desk);
  kit::cursor_visible(desk, false);
}

void wait_and_close(kit::Desk& desk) {
  kit::wait_key(desk);
  kit::close_window(desk);
}

// A failed replacement and held locks are the store's own failures, shared with the entry.
bool shared_with_entry(StoreStatus status) {
  return status == StoreStatus::replace_failed || status == StoreStatus::locked || status == StoreStatus::temp_locked;
}

// The failure for a status, false for ok. The deletion's own messages start on the line after
// the cursor, the shared ones where the entry window shows them; both break at blanks.
bool show_failure(kit::Desk& desk, StoreStatus status, const DeleteErrors& errors,
                  const std::filesystem::path& data_file) {
  const auto message = delete_failure_message(status, errors, data_file);
  if (!message) return false;
  if (shared_with_entry(status)) {
    print_failure_lines(desk, kSharedMessageRow, *message);
  } else {
    kit::print(desk, "\a");
    kit::print_rows(desk, *message);
  }
  return true;
}

// Writes the result three lines down, or the failure in its place.
void show_outcome(kit::Desk& desk, StoreStatus status, const DeleteErrors& errors,
                  const std::filesystem::path& data_file, std::string_view result) {
  if (show_failure(desk, status, errors, data_file)) return;
  kit::print(desk, "\n\n\n");
  kit::print_centred(desk, result);
}

// The text of a line as a question shows it: without its line end, and with blanks for the bytes
// the window print would take as commands, so a hand-edited line cannot ring or move anything.
std::string shown_text(std::string_view first_piece, std::size_t key_length) {
  std::string text(without_newline(first_piece.substr(std::min(key_length, first_piece.size()))));
  for (char& c : text) {
    if (c == '\a' || c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == '\x1A' || c == '\x1B') c = ' ';
  }
  return text;
}

// The question's last part: the default J in its colour with the cursor on it, then the answer.
bool answered_yes(kit::Desk& desk) {
  kit::print(desk, kit::attr_switch(kAnswerAttr) + "J\b");
  kit::flush_keys(desk);
  kit::cursor_visible(desk, true);
  const bool yes = kit::ask_yes_no(desk, kit::kYesLetter) == 'Y';
  kit::cursor_visible(desk, false);
  kit::close_window(desk);
  return yes;
}

void open_question(kit::Desk& desk, const ColorSet& colors, const kit::Rect& frame) {
  if (!kit::open_centred(desk, kit::Centre::across, frame, kit::Box::double_line,
                         kit::Colors::same(colors.attribute(ColorSlot::menu))))
    error_exit(desk, 1);
  window_shadow(desk);
}

bool ask_about_appointment(kit::Desk& desk, const ColorSet& colors, std::string_view first_piece) {
  constexpr std::size_t kAppointmentKey = 10;
  open_question(desk, colors, kAppointmentQuestion);
  kit::move_cursor(desk, 1, 3);
  kit::print(desk, std::string(kEntryLabel) + shown_text(first_piece, kAppointmentKey));
  kit::move_cursor(desk, 3, 3);
  kit::print(desk, kQuestion);
  return answered_yes(desk);
}

// The text cut at the end of the active window's row.
std::string within_row(kit::Desk& desk, std::string text) {
  text.resize(std::min(text.size(), static_cast<std::size_t>(kit::active_window(desk)->inside.width())));
  return text;
}

bool ask_about_birthday(kit::Desk& desk, const ColorSet& colors, std::string_view first_piece) {
  constexpr std::size_t kBirthdayKey = 4;
  open_question(desk, colors, kBirthdayQuestion);
  // The window has no row to spare: a hand-edited line that wrapped would scroll the entry's
  // row out of it, so it is cut at the row's end.
  const std::string entry = within_row(desk, " " + std::string(kEntryLabel) + shown_text(first_piece, kBirthdayKey));
  kit::print(desk, "\n" + entry + "\n\n        " + std::string(kQuestion));
  return answered_yes(desk);
}

// Runs the date form; the key it makes, or nullopt on Esc.
std::optional<std::string> typed_key(kit::Desk& desk, const ColorSet& colors, const DateForm& date_form) {
  const std::uint8_t form_attr = colors.attribute(ColorSlot::form);
  kit::print_at(desk, kFormRow, date_form.label_col, colors.attribute(ColorSlot::text), date_form.label);
  std::string typed(date_form.stored, ' ');
  kit::Form form(desk, form_attr, form_attr);
  form.field(kFormRow, date_form.field_col, typed, date_form.picture, 0, kit::Start::empty);
  form.key_function(form_key_filter());
  kit::cursor_visible(desk, true);
  const int result = form.run();
  kit::cursor_visible(desk, false);
  if (result >= 0) return date_form.key_of(typed);
  if (desk.last_error() != kit::Error::escape) error_exit(desk, 1);
  return std::nullopt;
}

using Ask = bool (*)(kit::Desk&, const ColorSet&, std::string_view);

// What asking about the lines of one key gave, or nullopt when the user left the form or a
// failure was shown.
struct Asked {
  Answers answers;
  bool shown_failure = false;
};

// The common first half of both asking deletions: the file is checked for reading and
// $TEMP.KMX for writing before the form, then every matching line is asked about. Nothing is
// locked or written here.
std::optional<Asked> read_and_ask(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& data_file,
                                  const DeleteErrors& errors, const DateForm& form, Ask ask) {
  InputFile file(data_file);
  StoreStatus status = file.is_open() ? check_temp_file() : StoreStatus::unreadable;
  if (status == StoreStatus::ok) {
    const auto key = typed_key(desk, colors, form);
    if (!key) return std::nullopt;
    Asked asked{ask_about_lines(file.fd(), *key, [&](std::string_view piece) { return ask(desk, colors, piece); })};
    if (!asked.answers.read_failed) return asked;
    status = StoreStatus::unreadable;
  }
  show_failure(desk, status, errors, data_file);
  return Asked{{}, true};
}

}  // namespace

std::optional<std::string> delete_failure_message(StoreStatus status, const DeleteErrors& errors,
                                                  const std::filesystem::path& data_file) {
  switch (status) {
    case StoreStatus::ok: return std::nullopt;
    case StoreStatus::unreadable:
      return platform::format("  Fehler %d: Datei %s kann nicht gelesen werden!", errors.unreadable,
                              platform::utf8_to_cp437(data_file.string()).c_str());
    case StoreStatus::temp_failed:
      return platform::format("  Fehler %d: Hilfsdatei %s kann nicht geschrieben werden!", errors.temp_failed,
                              kTempFileName);
    case StoreStatus::replace_failed:
    case StoreStatus::locked:
    case StoreStatus::temp_locked: return entry_failure_message(status, data_file);
  }
  return std::nullopt;
}

void delete_old(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments) {
  open_main_window(desk, colors, kOldTitle);
  const OldDeletion deletion = delete_old_lines(appointments, today_key(desk.clock()));
  if (show_failure(desk, deletion.status, kOldErrors, appointments)) return wait_and_close(desk);
  if (deletion.removed > 0) {
    kit::print(desk, "\n\n\n");
    kit::print_centred(desk, kAllOldDeleted);
    kit::print(desk, "\n");
    kit::print_centred(desk, std::to_string(deletion.removed));
  } else {
    kit::print(desk, "\n\n\n");
    kit::print_centred(desk, kNoOldOnes);
  }
  wait_and_close(desk);
}

void delete_of_date(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments) {
  open_main_window(desk, colors, kDateTitle);
  const auto asked = read_and_ask(desk, colors, appointments, kDateErrors, kAppointmentDate, ask_about_appointment);
  if (!asked) {
    kit::close_window(desk);
    return;
  }
  if (!asked->shown_failure) {
    const Answers& answers = asked->answers;
    if (!answers.chosen.empty()) {
      // A line changed on disk since its question is kept: then nothing may have gone.
      const Removal removal = remove_lines(appointments, answers.chosen);
      show_outcome(desk, removal.status, kDateErrors, appointments, removal.removed > 0 ? kDeleted : kNothingDeleted);
    } else {
      show_outcome(desk, StoreStatus::ok, kDateErrors, appointments, answers.asked ? kNothingDeleted : kNoMatch);
    }
  }
  wait_and_close(desk);
}

void delete_birthday(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& birthdays) {
  open_main_window(desk, colors, kBirthdayTitle);
  const auto asked = read_and_ask(desk, colors, birthdays, kBirthdayErrors, kBirthdayDate, ask_about_birthday);
  if (!asked) {
    kit::close_window(desk);
    return;
  }
  if (!asked->shown_failure) {
    const Removal removal = remove_lines(birthdays, asked->answers.chosen);
    show_outcome(desk, removal.status, kBirthdayErrors, birthdays, removal.removed > 0 ? kDeleted : kNoBirthdayDeleted);
  }
  wait_and_close(desk);
}

}  // namespace calendar
