#include "calendar/printing/printer_setup.hpp"

#include "calendar/command_line/number_value.hpp"
#include "calendar/printing/printer_name.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/listed_records.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

// Rows and columns inside the dialog's window.
constexpr kit::Rect kFrame{.top = 9, .left = 2, .bottom = 17, .right = 76};
constexpr std::string_view kTitle = "┤ Druckerkonfiguration ├"_cp437;
constexpr std::string_view kCurrentPrinter = "Momentan eingestellter Drucker:  ";
constexpr std::string_view kCurrentLength = "Eingestellte Seitenlänge:        "_cp437;
constexpr std::string_view kEscHint = "Mit [ESC] kann die momentane Einstellung beibehalten werden.";
constexpr std::string_view kAskPrinter = "Bitte gewünschten Drucker festlegen:"_cp437;
constexpr std::string_view kAskLength = "Bitte gewünschte Seitenlänge eingeben:"_cp437;
constexpr int kTextColumn = 3;
constexpr int kPrinterColumn = 42;
constexpr int kLengthColumn = 44;
const std::string kPrinterPicture(30, '*');
constexpr std::string_view kLengthPicture = "##";
constexpr int kShortestPage = 10;
// The printer name shows on its row inside the window, behind its label and before a blank.
constexpr std::size_t kPrinterRoom = 73 - kTextColumn - kCurrentPrinter.size() - 1;

void write_at(kit::Desk& desk, int row, std::string_view text) {
  kit::move_cursor(desk, row, kTextColumn);
  kit::print(desk, text);
}

void write_printer(kit::Desk& desk, const std::string& printer) {
  write_at(desk, 1, kCurrentPrinter);
  print_literal(desk, shortened_printer_name(printer, kPrinterRoom));
  kit::print(desk, " ");
}

// The typed text, or nullopt after Esc; the keys typed ahead are dropped first.
std::optional<std::string> ask(kit::Desk& desk, int column, std::string_view picture) {
  kit::move_cursor(desk, 4, column);
  kit::flush_keys(desk);
  std::string typed;
  kit::cursor_visible(desk, true);
  const bool entered = kit::read_text_field(desk, picture, typed) == 0;
  kit::cursor_visible(desk, false);
  if (!entered) return std::nullopt;
  return typed;
}

void ask_page_length(kit::Desk& desk, Settings& settings) {
  write_at(desk, 1, std::string(36, ' ') + std::string(31, ' '));
  write_printer(desk, settings.printer);
  write_at(desk, 4, std::string(39, ' ') + std::string(31, ' '));
  write_at(desk, 4, kAskLength);
  const auto typed = ask(desk, kLengthColumn, kLengthPicture);
  if (!typed) return;
  const int length = number_value(*typed);
  if (length >= kShortestPage) settings.page_length = length;
}

}  // namespace

void printer_setup(kit::Desk& desk, const ColorSet& colors, Settings& settings,
                   const std::function<void()>& redraw_status_line) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, kFrame, kit::Box::single, kit::Colors::same(text))) error_exit(desk, 1);
  window_shadow(desk);
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  write_printer(desk, settings.printer);
  write_at(desk, 2, std::string(kCurrentLength) + std::to_string(settings.page_length) + " ");
  write_at(desk, 5, kEscHint);
  write_at(desk, 4, kAskPrinter);
  if (const auto typed = ask(desk, kPrinterColumn, kPrinterPicture)) {
    if (!typed->empty()) settings.printer = printer_name_from_cp437(*typed);
    redraw_status_line();
    ask_page_length(desk, settings);
  }
  kit::close_window(desk);
}

}  // namespace calendar
