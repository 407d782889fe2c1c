#include "calendar/files/backups.hpp"

#include <sys/stat.h>

#include "calendar/data/store.hpp"
#include "calendar/files/guarded_files.hpp"
#include "calendar/screens/dialogs.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr kit::Rect kBackupFrame{.top = 9, .left = 8, .bottom = 14, .right = 71};
constexpr kit::Rect kNewFileFrame{.top = 9, .left = 1, .bottom = 15, .right = 77};
constexpr int kConfirmRow = 24;
constexpr int kConfirmColumn = 1;
constexpr std::string_view kBackupConfirm = " [Return] zur Bestätigung "_cp437;
constexpr std::string_view kNewFileConfirm = " [Return] zur Bestätigung...   "_cp437;
constexpr std::string_view kBackupsDone1 = "Die Termin- und die Geburtstagsdatei wurden";
constexpr std::string_view kBackupsDone2 = "kopiert nach TERMINE.SIK bzw. BIRTHDAY.SIK!";
constexpr std::string_view kBackupFailed = "Fehler 203 beim Kopieren aufgetreten!";
constexpr std::string_view kAppointmentBackupFailed = "       (Datei TERMINE.SIK kann nicht erstellt werden.)";
constexpr std::string_view kBirthdayBackupFailed = "       (Datei BIRTHDAY.SIK kann nicht erstellt werden.)";
constexpr std::string_view kExistsBefore = "Die Datei ";
constexpr std::string_view kExistsAfter = " existiert bereits! ";
constexpr std::string_view kOverwrite = "\n    Überschreiben? [j/N]  "_cp437;
// The question stands four columns in, on as many rows as the file's path needs.
constexpr std::string_view kQuestionIndent = "    ";
constexpr std::string_view kCreated = "wurde neu angelegt!";

struct NewFileTexts {
  std::string_view failed;
  std::string_view created;
};
constexpr NewFileTexts kNewAppointmentFile{"Es kann keine neue Termindatei angelegt werden! (Fehler 205)",
                                           "Die Termindatei"};
constexpr NewFileTexts kNewBirthdayFile{"Es kann keine neue Geburtstagsdatei angelegt werden! (Fehler 204)",
                                        "Die Geburtstagsdatei"};

// The mouse pointer off while it lives.
class PointerOff {
 public:
  explicit PointerOff(kit::Desk& desk) : desk_(desk) { kit::pointer_off(desk); }
  ~PointerOff() { kit::pointer_on(desk_); }
  PointerOff(const PointerOff&) = delete;
  PointerOff& operator=(const PointerOff&) = delete;

 private:
  kit::Desk& desk_;
};

// Pointer and hot keys off for the time of a dialog, back on whichever way it ends.
struct DialogScope {
  explicit DialogScope(kit::Desk& desk) : pointer(desk), hot_keys(desk) {}
  PointerOff pointer;
  kit::HotKeysOff hot_keys;
};

void open_message_window(kit::Desk& desk, kit::Rect frame, std::uint8_t attr) {
  if (!kit::open_window(desk, frame, kit::Box::single, kit::Colors::same(attr))) error_exit(desk, 1);
}

// The confirmation on the status line, erased with as many blanks, then the status line again.
void confirm(kit::Desk& desk, const ColorSet& colors, std::string_view text,
             const std::function<void()>& redraw_status_line) {
  const std::uint8_t menu = colors.attribute(ColorSlot::menu);
  kit::print_screen(desk, kConfirmRow, kConfirmColumn, menu, text);
  kit::flush_keys(desk);
  kit::wait_key(desk);
  kit::print_screen(desk, kConfirmRow, kConfirmColumn, menu, std::string(text.size(), ' '));
  redraw_status_line();
}

std::string shown_path(const std::filesystem::path& path) { return platform::utf8_to_cp437(path.string()); }

void report_backup_failure(kit::Desk& desk, const ColorSet& colors, std::string_view which) {
  kit::print(desk, "\n\a");
  kit::text_attr(desk, colors.attribute(ColorSlot::error));
  kit::print_centred(desk, kBackupFailed);
  kit::text_attr(desk, colors.attribute(ColorSlot::message));
  kit::print(desk, "\n\a");
  kit::print(desk, which);
  kit::print(desk, "\n\a");
}

// Anything of that name counts, also a file that cannot be read or a link that leads nowhere.
bool name_taken(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The overwrite question over the new-file window; true for J.
bool overwrite_wanted(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& data_file) {
  open_message_window(desk, kNewFileFrame, colors.attribute(ColorSlot::message));
  kit::print(desk, "\n\a");
  kit::cursor_visible(desk, true);
  kit::move_cursor(desk, 0, 0);
  kit::print_rows(desk, std::string(kQuestionIndent) + std::string(kExistsBefore) + shown_path(data_file) +
                            std::string(kExistsAfter));
  kit::print(desk, kOverwrite);
  // A J typed ahead would empty the file before the question is seen.
  kit::flush_keys(desk);
  const bool yes = kit::ask_yes_no(desk, kit::kNoLetter) == 'Y';
  if (!yes) kit::cursor_visible(desk, false);
  kit::close_window(desk);
  return yes;
}

void new_data_file(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& data_file,
                   const platform::FileGuard& guarded, const NewFileTexts& texts,
                   const std::function<void()>& redraw_status_line) {
  const DialogScope scope(desk);
  open_message_window(desk, kNewFileFrame, colors.attribute(ColorSlot::message));
  window_shadow(desk);
  kit::cursor_visible(desk, false);
  if (name_taken(data_file) && !overwrite_wanted(desk, colors, data_file)) {
    kit::close_window(desk);
    return;
  }
  kit::cursor_visible(desk, false);
  if (make_empty_file(data_file, guarded)) {
    kit::print(desk, "\n");
    kit::print_centred(desk, texts.created);
    kit::print(desk, "\n");
    kit::print_centred(desk, shown_path(data_file));
    kit::print(desk, "\n");
    kit::print_centred(desk, kCreated);
  } else {
    kit::print(desk, "\n\a");
    kit::print_centred(desk, texts.failed);
  }
  confirm(desk, colors, kNewFileConfirm, redraw_status_line);
  kit::close_window(desk);
  kit::cursor_visible(desk, false);
}

}  // namespace

std::filesystem::path backup_path(const std::filesystem::path& data_file, std::string_view backup_name) {
  return data_file.parent_path() / backup_name;
}

void make_backups(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files,
                  const std::function<void()>& redraw_status_line) {
  const DialogScope scope(desk);
  open_message_window(desk, kBackupFrame, colors.attribute(ColorSlot::message));
  window_shadow(desk);
  kit::cursor_visible(desk, false);
  const platform::FileGuard guarded = guarded_files(files);
  if (!copy_file_replacing(files.appointments, backup_path(files.appointments, kAppointmentBackup), guarded)) {
    report_backup_failure(desk, colors, kAppointmentBackupFailed);
  } else if (!copy_file_replacing(files.birthdays, backup_path(files.birthdays, kBirthdayBackup), guarded)) {
    report_backup_failure(desk, colors, kBirthdayBackupFailed);
  } else {
    kit::print(desk, "\n");
    kit::print_centred(desk, kBackupsDone1);
    kit::print(desk, "\n");
    kit::print_centred(desk, kBackupsDone2);
  }
  confirm(desk, colors, kBackupConfirm, redraw_status_line);
  kit::close_window(desk);
  kit::cursor_visible(desk, false);
}

void new_appointment_file(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files,
                          const std::function<void()>& redraw_status_line) {
  new_data_file(desk, colors, files.appointments, guarded_files(files, WrittenFile::appointments), kNewAppointmentFile,
                redraw_status_line);
}

void new_birthday_file(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files,
                       const std::function<void()>& redraw_status_line) {
  new_data_file(desk, colors, files.birthdays, guarded_files(files, WrittenFile::birthdays), kNewBirthdayFile,
                redraw_status_line);
}

}  // namespace calendar
