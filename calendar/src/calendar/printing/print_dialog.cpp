#include "calendar/printing/print_dialog.hpp"

#include "calendar/printing/paged_printout.hpp"
#include "calendar/printing/printer_name.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/listed_records.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

// Rows and columns inside the dialog's window.
constexpr kit::Rect kFrame{.top = 5, .left = 5, .bottom = 18, .right = 74};
constexpr std::string_view kTitle = "┤ Drucken ├"_cp437;
constexpr std::string_view kWhat = "Es werden alle Termine und Geburtstage gedruckt.";
constexpr std::string_view kOutputTo = "Ausgabe erfolgt nach ";
constexpr std::string_view kPageLength = "Seitenlänge: "_cp437;
constexpr std::string_view kQuestion = "Soll gedruckt werden?    ";
constexpr std::string_view kAnswers = "(\"J\" oder [Return] für Ja, \"N\" für Nein.)"_cp437;
constexpr std::string_view kDone = "Druckvorgang beendet.             ";
constexpr std::string_view kGoOn = "Weiter mit Return...     ";
constexpr std::string_view kNothingFound = "\n\n   * Es wurden keine Termine gefunden *    ";
constexpr int kTextColumn = 4;
constexpr int kAnswerColumn = 27;
// The printer name shows on its row inside the window, behind its label and before a full stop.
constexpr std::size_t kPrinterRoom = 68 - kTextColumn - kOutputTo.size() - 1;

void write_at(kit::Desk& desk, int row, std::string_view text) {
  kit::move_cursor(desk, row, kTextColumn);
  kit::print(desk, text);
}

void write_texts(kit::Desk& desk, const Settings& settings) {
  write_at(desk, 2, kWhat);
  write_at(desk, 4, kOutputTo);
  print_literal(desk, shortened_printer_name(settings.printer, kPrinterRoom));
  kit::print(desk, ".");
  write_at(desk, 5, std::string(kPageLength) + std::to_string(settings.page_length));
  write_at(desk, 6, kQuestion);
  write_at(desk, 7, kAnswers);
}

void report(kit::Desk& desk, const PrintOutcome& outcome, const ProgramFiles& files, const std::string& printer) {
  switch (outcome.result) {
    case PrintResult::appointments_unreadable:
      kit::print(desk, "\a");
      kit::print_rows(desk, "  Fehler 402: Datei " + platform::utf8_to_cp437(files.appointments.string()) +
                                " kann nicht gelesen werden! ");
      return;
    case PrintResult::printer_not_ready:
      kit::print(desk, "\a");
      kit::print_rows(desk, "  Fehler 401: Drucker " + shown_printer_name(printer) + " nicht bereit! ");
      return;
    case PrintResult::done:
      if (!outcome.found) kit::print(desk, kNothingFound);
      return;
  }
}

void print_and_report(kit::Desk& desk, const ProgramFiles& files, const Settings& settings) {
  write_at(desk, 6, std::string(30, ' '));
  write_at(desk, 7, std::string(47, ' '));
  // The list may take a while: the question should not stand on the screen meanwhile.
  desk.present();
  const PrintOutcome outcome = print_all(files, settings.printer, {settings.page_length, desk.clock().now()});
  report(desk, outcome, files, settings.printer);
  write_at(desk, 6, kDone);
  kit::cursor_visible(desk, true);
  write_at(desk, 10, kGoOn);
  kit::wait_key(desk);
  write_at(desk, 10, std::string(25, ' '));
}

}  // namespace

void print_dialog(kit::Desk& desk, const ColorSet& colors, const ProgramFiles& files, const Settings& settings) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, kFrame, kit::Box::single, kit::Colors::same(text))) error_exit(desk, 1);
  window_shadow(desk);
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  write_texts(desk, settings);
  kit::move_cursor(desk, 6, kAnswerColumn);
  kit::cursor_visible(desk, true);
  const bool yes = kit::ask_yes_no(desk, kit::kYesLetter) == 'Y';
  kit::cursor_visible(desk, false);
  if (yes) {
    print_and_report(desk, files, settings);
    kit::cursor_visible(desk, false);
  }
  kit::close_window(desk);
}

}  // namespace calendar
