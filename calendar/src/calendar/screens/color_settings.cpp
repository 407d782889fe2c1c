#include "calendar/screens/color_settings.hpp"

#include <array>
#include <span>
#include <string>

#include "calendar/command_line/number_value.hpp"
#include "calendar/files/guarded_files.hpp"
#include "calendar/screens/dialogs.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

// Rows and columns inside the window (rows 1-23, columns 0-79 of the screen).
namespace {

constexpr kit::Rect kFrame{.top = 1, .left = 0, .bottom = 23, .right = 79};
constexpr std::string_view kTitle = "┤ Farben ├"_cp437;

constexpr int kChartRow = 2;
constexpr int kTextColumn = 7;
constexpr int kPromptRow = 13;
constexpr int kFieldColumn = 40;
constexpr int kNoteRow = 17;
constexpr int kPathRow = kNoteRow + 1;
constexpr int kNoteWidth = 63;
constexpr std::string_view kFieldPicture = "###";
// While a value is asked, F1 tells how a colour value is made up.
constexpr int kValueHelp = 55;

constexpr int kBackgrounds = 8;
constexpr int kForegrounds = 16;
constexpr int kSameColors = 17;  // a multiple of it has its foreground equal to its background
constexpr int kLargestAttribute = 255;

// Each question is its label (39 characters) followed by the slot's value as "[%3d] ".
struct Question {
  std::string_view label;
  ColorSlot slot;
};

constexpr Question kQuestions[] = {
    {"Bitte Hintergrundfarbe wählen:         "_cp437, ColorSlot::background},
    {"Allgemeine Textfarbe:                  ", ColorSlot::text},
    {"Anzeige von Geburtstagen:              ", ColorSlot::birthday},
    {"Farbe für Mitteilungen:                "_cp437, ColorSlot::message},
    {"Bitte Farbe für DOS-Befehle:           "_cp437, ColorSlot::command},
    {"Bitte Hauptmenüfarbe aussuchen:        "_cp437, ColorSlot::menu},
    {"Farbe für aktives Menüelement:         "_cp437, ColorSlot::selection},
    {"Farbe für markierten Buchstaben:       "_cp437, ColorSlot::hot_letter},
    {"Nicht auswählbare Menüelemente:        "_cp437, ColorSlot::inactive},
    {"Farbe für Eingabemasken:               "_cp437, ColorSlot::form},
    {"Begrüßungsbildschirm:                  "_cp437, ColorSlot::welcome},
    {"Bitte Farbe der Fehlermeldungen:       "_cp437, ColorSlot::error},
};

constexpr std::string_view kExplanation[] = {
    // clang-format off
    "Hier können eigene  Farbeinstellungen  ausgesucht werden.  Wird"_cp437,
    "mit [Return] eine Eingabe übersprungen,  so bleibt für den ent-"_cp437,
    "sprechenden Auswahlpunkt der alte Wert, der in eckigen Klammern",
    "eingeblendet wird, erhalten.",
    // clang-format on
};

// The closing rows; the second one holds the colour file's path, centred.
using Closing = std::array<std::string_view, 4>;

constexpr Closing kStored = {
    // clang-format off
    "Die ausgesuchten Werte wurden in der Datei                     ",
    "",
    "gespeichert. Sie werden beim nächsten Programmstart automatisch"_cp437,
    "aktiviert!                               Weiter mit [Return]...",
    // clang-format on
};

// The file could not be written: the values hold only for this run.
constexpr Closing kNotStored = {
    // clang-format off
    "Die ausgesuchten Werte konnten nicht in der Datei              ",
    "",
    "gespeichert werden. Sie bleiben nur bis zum Programmende in    ",
    "Kraft!                                   Weiter mit [Return]...",
    // clang-format on
};

void draw_chart(kit::Desk& desk) {
  for (int r = 0; r < kBackgrounds; ++r) {
    for (int c = 0; c < kForegrounds; ++c) {
      const int attr = r * kForegrounds + c;
      kit::text_attr(desk, static_cast<std::uint8_t>(attr));
      kit::move_cursor(desk, kChartRow + r, 4 * c + kTextColumn);
      kit::print_f(desk, "%4d", attr);
    }
  }
}

// Rows of the explanation or closing text below each other at the text column.
void print_rows(kit::Desk& desk, std::span<const std::string_view> rows) {
  int row = kNoteRow;
  for (const auto text : rows) {
    kit::move_cursor(desk, row++, kTextColumn);
    kit::print(desk, text);
  }
}

// The path centred on its row; one too long for the row shows its end behind "...".
void print_path(kit::Desk& desk, const std::filesystem::path& path, std::uint8_t attr) {
  std::string shown = platform::utf8_to_cp437(path.string());
  const auto width = static_cast<std::size_t>(kit::active_window(desk)->inside.width());
  if (shown.size() > width) shown = "..." + shown.substr(shown.size() - width + 3);
  // Written as characters: a path may hold bytes the window print would act on.
  kit::print_at(desk, kPathRow, static_cast<int>((width - shown.size()) / 2), attr, shown);
}

void show_closing(kit::Desk& desk, const Closing& closing, const std::filesystem::path& path, std::uint8_t text) {
  kit::text_attr(desk, text);
  print_rows(desk, closing);
  kit::print_at(desk, kPathRow, kTextColumn, text, std::string(kNoteWidth, ' '));
  print_path(desk, path, text);
}

enum class Answer { taken, escaped };

// One question on the prompt row: Enter sets or keeps the slot, Esc ends the questions.
Answer ask(kit::Desk& desk, const Question& question, ColorSet& colors) {
  const kit::HelpScope help(desk, kValueHelp);
  kit::move_cursor(desk, kPromptRow, kTextColumn);
  kit::print(desk, std::string(question.label) + platform::format("[%3d] ", colors[question.slot]));
  kit::move_cursor(desk, kPromptRow, kFieldColumn);
  kit::flush_keys(desk);
  std::string answer;
  kit::cursor_visible(desk, true);
  const int result = kit::read_text_field(desk, kFieldPicture, answer);
  kit::cursor_visible(desk, false);
  if (result < 0) error_exit(desk, 1);
  if (result > 0) return Answer::escaped;
  if (const auto value = chosen_color(answer)) colors[question.slot] = static_cast<std::int16_t>(*value);
  return Answer::taken;
}

bool ask_all(kit::Desk& desk, ColorSet& colors) {
  for (const auto& question : kQuestions) {
    if (ask(desk, question, colors) == Answer::escaped) return false;
  }
  return true;
}

}  // namespace

std::optional<int> chosen_color(std::string_view answer) {
  const int value = number_value(answer);
  if (value < 0 || value > kLargestAttribute || value % kSameColors == 0) return std::nullopt;
  return value;
}

void color_settings(kit::Desk& desk, ColorSet& colors, const ProgramFiles& files) {
  const std::filesystem::path& color_file = files.colors;
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, kFrame, kit::Box::single, kit::Colors::same(text))) error_exit(desk, 1);
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  kit::cursor_visible(desk, false);
  draw_chart(desk);
  kit::text_attr(desk, text);
  print_rows(desk, kExplanation);
  if (!ask_all(desk, colors)) {
    kit::close_window(desk);
    return;
  }
  const bool stored = save_color_file(color_file, colors, guarded_files(files, WrittenFile::colors), desk.speaker());
  // In the text colour as chosen just now; the window keeps the one it opened with.
  show_closing(desk, stored ? kStored : kNotStored, color_file, colors.attribute(ColorSlot::text));
  kit::wait_key(desk);
  kit::close_window(desk);
}

}  // namespace calendar
