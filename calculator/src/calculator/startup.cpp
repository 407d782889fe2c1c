#include "calculator/startup.hpp"

#include <array>
#include <cctype>

#include "calculator/pad.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/long_options.hpp"
#include "platform/tty/ansi.hpp"

namespace calculator {

using platform::literals::operator""_cp437;

namespace {

using platform::kLongHelp;
using platform::kLongVersion;

constexpr std::string_view kBuild = "3.81";
constexpr std::string_view kDesignation = "Programmbezeichnung: ";
constexpr std::string_view kPrompt = "Weiter mit Return (oder mit [ESC] beenden).  ";
constexpr std::string_view kBoxTitleTail = " Taschenrechner für die Maus."_cp437;
constexpr std::string_view kBoxTitleNotice = "  (Textterminal-Fassung)";
constexpr std::size_t kBoxInside = 74;

constexpr std::array<std::string_view, 4> kAccuracyNote = {
    // clang-format off
    "│  Mit diesem Programm sind kleinere Berechnungen wie bei einem gewohnten  │"_cp437,
    "│  Tischtaschenrechner möglich. Die Rechengenauigkeit ist allerdings spe-  │"_cp437,
    "│  ziell bei trigonometrischen Berechnungen (mit Grad-Angaben) nicht sehr  │"_cp437,
    "│  hoch.                                                                   │"_cp437,
    // clang-format on
};

// Lines 10 to 21 of the box, without their frame; the last one stays blank.
constexpr std::array<std::string_view, 12> kDistributionNotes = {
    // clang-format off
    "  Zifro Junior wird mit der Maus bedient: die linke Taste drückt die"_cp437,
    "  Tasten auf dem Bildschirm, die rechte beendet das Programm. Auch die",
    "  Tastatur geht: Ziffern, + - * / ^ und Return; q oder ESC beendet.",
    "",
    "  Diese Fassung läuft in Textterminals mit Mausunterstützung (xterm,"_cp437,
    "  tmux und ähnliche) und darf frei benutzt und weitergegeben werden,"_cp437,
    "  solange sie unverändert und vollständig bleibt."_cp437,
    "",
    "  Hinweise zur Weitergabe zeigt auch das Feld 'Shareware' in der",
    "  Statuszeile. Fragen und Hinweise bitte an den Herausgeber dieser",
    "  Fassung.",
    "",
    // clang-format on
};

constexpr std::string_view kUsage =
    // clang-format off
    "\nZifro Junior 1.0 ─ Taschenrechner für die Maus.\n"
    "\n"
    "Aufruf:  ZIFRO [ /V | --help | --version ]\n"
    "\n"
    "   ZIFRO  ........... zeigt den Hinweiskasten und startet nach Return den\n"
    "                      Rechner (ESC beendet); bedient wird er mit der Maus\n"
    "                      oder mit der Tastatur.\n"
    "   ZIFRO /V ......... zeigt die Programmbezeichnung.\n"
    "   ZIFRO --version .. zeigt die Programmbezeichnung.\n"
    "   ZIFRO --help ..... zeigt diese Hilfe.\n"
    // clang-format on
    "   ZIFRO xxx ........ (jedes andere Argument) zeigt nur den Hinweiskasten.\n"_cp437;

constexpr std::string_view kGoodbye =
    "Zifro Junior 1.0 beendet. Danke fürs Rechnen!\n"_cp437
    "Freie Fassung für Textterminals; Weitergabe erwünscht.\n"_cp437;

// Light grey on blue, also as ANSI colours for the box on standard output.
constexpr std::uint8_t kBoxAttr = 0x17;

constexpr char kBoxSide = '\xB3';  // │
constexpr char kBoxRule = '\xCD';  // ═

std::string framed(std::string_view inside) {
  std::string line = kBoxSide + std::string(inside);
  if (inside.size() < kBoxInside) line.append(kBoxInside - inside.size(), ' ');
  return line + kBoxSide;
}

std::string rule(std::string_view left, std::string_view right) {
  return std::string(left) + std::string(kBoxInside, kBoxRule) + std::string(right);
}

// Standard output takes UTF-8.
void say(platform::TextSink& out, std::string_view cp437) { out << platform::cp437_to_utf8(cp437); }

bool is_only_argument(const std::vector<std::string>& args, std::string_view option) {
  return args.size() == 1 && args[0] == option;
}

void show_designation(platform::TextSink& out) {
  out << '\n' << kDesignation << kProgramName << ' ' << kVersion << '.' << kBuild << "\n\n";
  out.flush();
}

bool asks_for_designation(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0].size() >= 2 && std::toupper(static_cast<unsigned char>(args[0][1])) == 'V';
}

void show_box(platform::TextSink& out, bool colour) {
  if (colour) out << platform::tty::kClearTerminal;
  out << '\n';
  const auto lines = information_box();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (colour) out << platform::tty::plain_sgr(kBoxAttr);
    say(out, lines[i]);
    if (colour) out << platform::tty::kResetColours;
    if (i + 1 < lines.size()) out << '\n';
  }
  out << "\n\n";
}

}  // namespace

std::vector<std::string> information_box() {
  std::vector<std::string> lines;
  lines.push_back(rule("╒"_cp437, "╕"_cp437));
  lines.push_back(framed(""));
  lines.push_back(framed("  " + std::string(kProgramName) + " " + std::string(kVersion) + std::string(kBoxTitleTail) +
                         std::string(kBoxTitleNotice)));
  lines.push_back(framed(""));
  for (auto line : kAccuracyNote) lines.emplace_back(line);
  lines.push_back(framed(""));
  for (auto note : kDistributionNotes) lines.push_back(framed(note));
  lines.push_back(rule("╘"_cp437, "╛"_cp437));
  return lines;
}

void draw_information_box(platform::Display& display) {
  display.set_attr(kBoxAttr);
  const auto lines = information_box();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    display.move_to(1 + static_cast<int>(i), 0);
    display.write(lines[i]);
  }
}

std::optional<int> start_up(const std::vector<std::string>& args, platform::TextSink& out, const KeyReader& read_key,
                            bool colour) {
  if (is_only_argument(args, kLongHelp)) {
    say(out, kUsage);
    out.flush();
    return 0;
  }
  if (is_only_argument(args, kLongVersion)) {
    show_designation(out);
    return 0;
  }
  if (asks_for_designation(args)) {
    show_designation(out);
    return 1;
  }
  show_box(out, colour);
  if (!args.empty()) {
    out.flush();
    return 0;
  }
  say(out, kPrompt);
  out.flush();
  const std::optional<int> key = read_key();
  if (!key || *key == kEscapeKey) return 1;
  return std::nullopt;
}

void say_goodbye(platform::TextSink& out) {
  say(out, kGoodbye);
  out.flush();
}

}  // namespace calculator
