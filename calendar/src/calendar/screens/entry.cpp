#include "calendar/screens/entry.hpp"

#include <algorithm>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "calendar/data/dates.hpp"
#include "calendar/screens/dialogs.hpp"
#include "kit/kit.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

namespace keys = platform::keys;

constexpr std::string_view kAppointmentTitle = "╣ Eintragen eines Termins ╠"_cp437;
constexpr std::string_view kAppointmentNote = "[ESC]=Abbruch";
constexpr std::string_view kBirthdayTitle = "╣ Eintragen eines Geburtstags ╠"_cp437;
constexpr std::string_view kBirthdayNote = " [Esc]=Abbruch ";
constexpr std::string_view kLineEndMarker = "│Zeilenende"_cp437;
constexpr std::string_view kQuestion = "Ist diese Eingabe korrekt?   ";
constexpr std::string_view kInvalidEntry = " Fehlerhafter Eintrag!";
constexpr std::uint8_t kAnswerAttr = 0x3E;
constexpr std::uint16_t kErrorTones[] = {2000, 2500, 3100};

const std::string kTwoRowText = std::string(33, '?') + "\n" + std::string(33, '?');
const std::string kBirthdayText(50, '*');

// One row of a form's field table; positions inside the window's border.
struct FieldSpec {
  std::string_view label;
  int label_row, label_col;
  int row, col;
  std::string_view picture;
  int length;
  keys::Key hot_key;
  int tag;
  int help;  // the field's own help category
};

const FieldSpec kAppointmentFields[] = {
    {"Datum:", 2, 2, 2, 14, "<0123>#'.'<01>#'.'##", 6, keys::alt('d'), 1, 23},
    {"Uhrzeit:", 4, 2, 4, 14, "<012>#':'<012345>#", 4, keys::alt('u'), 2, 24},
    {"Eintragung:", 6, 2, 6, 14, kTwoRowText, 66, keys::alt('e'), 0, 25},
};
const FieldSpec kBirthdayFields[] = {
    {"Geburtstag (Tag und Monat):", 2, 3, 2, 32, "<0123>#'.'<01>#", 4, keys::alt('g'), 1, 26},
    {"Eintragung:", 4, 3, 5, 3, kBirthdayText, 50, keys::alt('e'), 0, 27},
};

struct Frame {
  kit::Centre centre;  // Centre::none: where it stands
  kit::Rect rect;
};

using Buffers = std::vector<std::string>;
using platform::is_digit;

struct EntryDialog {
  Frame window;
  int message_row;  // where a failure to store is shown, below the fields
  bool shadow;
  std::string_view title;
  std::string_view note;
  int note_col;
  bool line_end_marker;
  Frame confirmation;
  std::span<const FieldSpec> fields;
  std::function<std::optional<std::string>(const Buffers&)> record;
};

bool open_frame(kit::Desk& desk, const Frame& f, kit::Box box, std::uint8_t attr) {
  return kit::open_centred(desk, f.centre, f.rect, box, kit::Colors::same(attr));
}

void open_or_exit(kit::Desk& desk, const Frame& f, kit::Box box, std::uint8_t attr) {
  if (!open_frame(desk, f, box, attr)) error_exit(desk, 1);
}

void clear(Buffers& buffers, std::span<const FieldSpec> fields) {
  buffers.resize(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) buffers[i].assign(static_cast<std::size_t>(fields[i].length), ' ');
}

// Shows the form with the buffers' contents; the completing key when completed, nullopt on Esc.
std::optional<keys::Key> run_form(kit::Desk& desk, const ColorSet& colors, const EntryDialog& dialog,
                                  Buffers& buffers) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  const std::uint8_t form_attr = colors.attribute(ColorSlot::form);
  kit::Form form(desk, form_attr, form_attr);
  for (std::size_t i = 0; i < dialog.fields.size(); ++i) {
    const FieldSpec& f = dialog.fields[i];
    kit::print_at(desk, f.label_row, f.label_col, text, f.label);
    form.field(f.row, f.col, buffers[i], f.picture, f.tag, kit::Start::from_buffer, f.help).hot_key(f.hot_key);
  }
  if (dialog.line_end_marker) kit::print_at(desk, 8, 34, colors.attribute(ColorSlot::birthday), kLineEndMarker);
  keys::Key last = 0;
  form.key_function(form_key_filter(&last));
  kit::cursor_visible(desk, true);
  if (form.run() < 0) {
    if (desk.last_error() != kit::Error::escape) error_exit(desk, 1);
    return std::nullopt;
  }
  return last;
}

bool confirmed(kit::Desk& desk, const ColorSet& colors, const Frame& frame) {
  open_or_exit(desk, frame, kit::Box::single, colors.attribute(ColorSlot::menu));
  window_shadow(desk);
  kit::print(desk, "\n");
  kit::print_centred(desk, kQuestion);
  kit::print(desk, kit::attr_switch(kAnswerAttr) + "J\b");
  // A stray click stores nothing: only one on the J answers (the right button is Esc, no).
  const kit::WindowPlace window = *kit::active_window(desk);
  const kit::AnswerCell yes_letter{window.row, window.col, kit::kYesLetter};
  kit::flush_keys(desk);
  kit::cursor_visible(desk, true);
  const bool yes = kit::ask_yes_no(desk, kit::kYesLetter, std::span(&yes_letter, 1)) == 'Y';
  kit::close_window(desk);
  return yes;
}

// The message below the fields, until a key comes.
void show_failure(kit::Desk& desk, int row, std::string_view message) {
  print_failure_lines(desk, row, message);
  kit::wait_key(desk);
}

void run_entry(kit::Desk& desk, const ColorSet& colors, const EntryDialog& dialog,
               const std::filesystem::path& data_file, const Insert& insert) {
  Buffers buffers;
  clear(buffers, dialog.fields);
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  open_or_exit(desk, dialog.window, kit::Box::double_line, text);
  kit::title(desk, dialog.title, kit::TitlePlace::left, text);
  kit::border_text(desk, dialog.note, kit::Border::bottom, dialog.note_col, text);
  if (dialog.shadow) window_shadow(desk);
  {
    const kit::HotKeysOff hot_keys_off(desk);
    for (;;) {
      const auto completed = run_form(desk, colors, dialog, buffers);
      if (!completed) break;
      if (*completed != keys::kF10 && !confirmed(desk, colors, dialog.confirmation)) continue;
      const auto record = dialog.record(buffers);
      if (!record) {
        entry_error_box(desk, colors);
        continue;
      }
      if (const auto message = entry_failure_message(insert(data_file, *record), data_file))
        show_failure(desk, dialog.message_row, *message);
      clear(buffers, dialog.fields);
      break;
    }
  }
  kit::close_window(desk);
  kit::cursor_visible(desk, false);
}

}  // namespace

bool date_check(char day1, char day2, char month1, char month2) {
  if (!is_digit(day1) || !is_digit(day2) || !is_digit(month1) || !is_digit(month2)) return false;
  const int day = digit_pair(day1, day2);
  const int month = digit_pair(month1, month2);
  if (day < 1 || month < 1 || month > 12) return false;
  constexpr int kLongest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kLongest[month - 1];
}

bool time_check(char hour1, char hour2, char minute1, char minute2) {
  if (!is_digit(hour1) || !is_digit(hour2) || !is_digit(minute1) || !is_digit(minute2)) return false;
  return digit_pair(hour1, hour2) <= 23 && digit_pair(minute1, minute2) <= 59;
}

std::optional<std::string> appointment_line_from_form(std::string_view date, std::string_view time,
                                                      std::string_view text) {
  if (date.size() < 6 || time.size() < 4) return std::nullopt;
  if (!date_check(date[0], date[1], date[2], date[3]) || !is_digit(date[4]) || !is_digit(date[5]) ||
      !time_check(time[0], time[1], time[2], time[3]))
    return std::nullopt;
  std::string line;
  line += date.substr(4, 2);
  line += date.substr(2, 2);
  line += date.substr(0, 2);
  line += time.substr(0, 4);
  line += text;
  return line;
}

std::optional<std::string> birthday_line_from_form(std::string_view date, std::string_view text) {
  if (date.size() < 4 || !date_check(date[0], date[1], date[2], date[3])) return std::nullopt;
  std::string line;
  line += date.substr(2, 2);
  line += date.substr(0, 2);
  line += text;
  return line;
}

std::optional<std::string> entry_failure_message(StoreStatus status, const std::filesystem::path& data_file) {
  const std::string path = platform::utf8_to_cp437(data_file.string());
  const std::string name = platform::utf8_to_cp437(data_file.filename().string());
  const std::string temp(kTempFileName);
  switch (status) {
    case StoreStatus::ok: return std::nullopt;
    case StoreStatus::unreadable: return "Fehler 206: Datei " + path + " kann nicht gelesen werden!";
    case StoreStatus::temp_failed: return "Fehler 220: Die Hilfsdatei " + temp + " kann nicht geschrieben werden!";
    case StoreStatus::replace_failed: return "Fehler 221: Die Datei " + name + " kann nicht geschrieben werden!";
    case StoreStatus::locked: return "Fehler 222: Die Datei " + name + " wird von einem anderen Programm benutzt!";
    case StoreStatus::temp_locked:
      return "Fehler 222: Die Hilfsdatei " + temp + " wird von einem anderen Programm benutzt!";
  }
  return std::nullopt;
}

void print_failure_lines(kit::Desk& desk, int row, std::string_view message) {
  constexpr std::string_view kIndent = "  ";
  const kit::Rect in = kit::active_window(desk)->inside;
  const auto lines = kit::text_rows(std::string(kIndent) + std::string(message), static_cast<std::size_t>(in.width()));
  row = std::max(0, std::min(row, in.height() - static_cast<int>(lines.size())));
  kit::print(desk, "\a");
  for (const auto& line : lines) {
    kit::move_cursor(desk, row++, 0);
    kit::print(desk, line);
  }
}

void entry_error_box(kit::Desk& desk, const ColorSet& colors) {
  open_or_exit(desk, Frame{kit::Centre::none, {.top = 5, .left = 50, .bottom = 7, .right = 74}}, kit::Box::single,
               colors.attribute(ColorSlot::error));
  window_shadow(desk);
  for (const auto divisor : kErrorTones) tone(desk, divisor);
  kit::print_centred(desk, kInvalidEntry);
  kit::wait_key(desk);
  kit::close_window(desk);
}

void appointment_entry(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments,
                       const Insert& insert) {
  const EntryDialog dialog{
      .window = Frame{kit::Centre::none, {.top = 11, .left = 0, .bottom = 23, .right = 49}},
      .message_row = 9,
      .shadow = false,
      .title = kAppointmentTitle,
      .note = kAppointmentNote,
      .note_col = 32,
      .line_end_marker = true,
      .confirmation = Frame{kit::Centre::none, {.top = 8, .left = 6, .bottom = 12, .right = 49}},
      .fields = kAppointmentFields,
      .record = [](const Buffers& b) { return appointment_line_from_form(b[0], b[1], b[2]); },
  };
  run_entry(desk, colors, dialog, appointments, insert);
}

void birthday_entry(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& birthdays,
                    const Insert& insert) {
  const EntryDialog dialog{
      .window = Frame{kit::Centre::both, {.top = 0, .left = 0, .bottom = 12, .right = 62}},
      .message_row = 7,
      .shadow = true,
      .title = kBirthdayTitle,
      .note = kBirthdayNote,
      .note_col = 45,
      .line_end_marker = false,
      .confirmation = Frame{kit::Centre::across, {.top = 17, .left = 0, .bottom = 21, .right = 44}},
      .fields = kBirthdayFields,
      .record = [](const Buffers& b) { return birthday_line_from_form(b[0], b[1]); },
  };
  run_entry(desk, colors, dialog, birthdays, insert);
}

}  // namespace calendar
