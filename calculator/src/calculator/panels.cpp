#include "calculator/panels.hpp"

#include <array>
#include <span>

#include "calculator/pad.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calculator {

using platform::literals::operator""_cp437;

namespace {

using platform::Rect;

constexpr std::array<std::string_view, 17> kHelpLines = {
    // clang-format off
    "  'ZiFro', der Maus-Rechner, funktioniert   ",
    "  im Prinzip wie ein üblicher Tischtaschen- "_cp437,
    "  rechner. Mit der linken Maustaste können  "_cp437,
    "  die bildhaft angedeuteten 'Tasten' betä-  "_cp437,
    "  tigt werden; mit der rechten Maustaste    ",
    "  kann das Programm abgebrochen werden.     ",
    "                                            ",
    "  CLR ... löscht das Display (CLEAR)        "_cp437,
    "  SQRT .. Wurzel ziehen (SQUARE ROOT)       ",
    "  INT ... nächstkleinere ganze Zahl         "_cp437,
    "  FRAC .. Nachkomma-Anteil                  ",
    "                                            ",
    "  SIN, COS, TAN sind die trigonometrischen  ",
    "  Funktionen (Sinus, Cosinus, Tangens); die ",
    "  entsprechenden Umkehrfunktionen (Arcus..) ",
    "  finden sich auf dem Tastenfeld daneben.   ",
    "                                            ",
    // clang-format on
};
constexpr std::string_view kHelpTitle = "╡ Hilfe ╞"_cp437;
constexpr std::string_view kHelpStatus =
    "   Hilfe beenden mit linker Maustaste.                               │ Lösch │ "_cp437;

// At most 16 lines of at most 67 characters.
constexpr std::array<std::string_view, 12> kInformationLines = {
    // clang-format off
    "",
    "  Zifro Junior ist hier als freie Fassung für Textterminals mit"_cp437,
    "  Mausunterstützung zu haben (xterm, tmux und ähnliche)."_cp437,
    "",
    "  Das Programm darf ohne Gebühr benutzt, kopiert und an andere"_cp437,
    "  weitergegeben werden, solange es unverändert und vollständig"_cp437,
    "  bleibt.",
    "",
    "  Die Rechenergebnisse sind ohne Gewähr; für wichtige Berechnungen"_cp437,
    "  bitte ein zweites Mal nachrechnen.",
    "",
    "  Viel Freude beim Rechnen!",
    // clang-format on
};
constexpr std::string_view kInformationTitle = "╡ Shareware ╞"_cp437;
constexpr std::string_view kInformationStatus =
    "   Shareware-Hinweis beenden mit linker Maustaste.                   │ Lösch │ "_cp437;

struct PanelLayout {
  Rect shadow;
  Rect box;
  int title_col;
  int text_row;
  int text_col;
};
constexpr PanelLayout kHelpLayout{{3, 17, 23, 67}, {2, 15, 22, 65}, 36, 4, 18};
constexpr PanelLayout kInformationLayout{{5, 7, 22, 77}, {4, 5, 21, 75}, 34, 5, 8};

void show_panel(platform::Display& display, const Calculator& calc, ClickWaiter& clicks, const PanelLayout& layout,
                std::uint8_t attr, std::string_view title, std::span<const std::string_view> lines,
                std::string_view status) {
  const Rect whole{};
  const auto saved = display.save(whole);
  display.fill(layout.shadow, ' ', calc.shadow_attr);
  display.fill(layout.box, ' ', attr);
  display.box(layout.box, platform::BoxStyle::double_line, attr);
  display.set_attr(attr);
  display.move_to(layout.box.top, layout.title_col);
  display.write(title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    display.move_to(layout.text_row + static_cast<int>(i), layout.text_col);
    display.write(lines[i]);
  }
  display.set_attr(calc.status_attr);
  display.move_to(24, 0);
  display.clear_to_end_of_line();
  display.write(status);
  clicks.wait_to_close();
  display.restore(whole, saved);
}

}  // namespace

void help_panel(platform::Display& display, const Calculator& calc, ClickWaiter& clicks) {
  show_panel(display, calc, clicks, kHelpLayout, calc.help_attr, kHelpTitle, kHelpLines, kHelpStatus);
}

void information_panel(platform::Display& display, const Calculator& calc, ClickWaiter& clicks) {
  show_panel(display, calc, clicks, kInformationLayout, calc.info_attr, kInformationTitle, kInformationLines,
             kInformationStatus);
}

}  // namespace calculator
