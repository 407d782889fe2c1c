#include "calculator/startup.hpp"

#include <array>
#include <cctype>

#include "calculator/pad.hpp"

namespace calculator {

namespace {

constexpr std::string_view kBuild = "3.81";
constexpr std::string_view kDesignation = "Programmbezeichnung: ";
constexpr std::string_view kPrompt = "Weiter mit Return (oder mit [ESC] beenden).  ";
constexpr std::string_view kBoxTitleTail = " Taschenrechner für die Maus.";
constexpr std::string_view kBoxTitleNotice = "  (Textterminal-Fassung)";
// Glyphs between the two side bars; a whole line is 76 columns wide.
constexpr std::size_t kBoxInside = 74;

// These lines carry their own bars and skip framed, so each needs exactly 74 glyphs inside by
// hand.
constexpr std::array<std::string_view, 4> kAccuracyNote = {
    // clang-format off
    "│  Mit diesem Programm sind kleinere Berechnungen wie bei einem gewohnten  │",
    "│  Tischtaschenrechner möglich. Die Rechengenauigkeit ist allerdings spe-  │",
    "│  ziell bei trigonometrischen Berechnungen (mit Grad-Angaben) nicht sehr  │",
    "│  hoch.                                                                   │",
    // clang-format on
};

// Lines 10 to 21 of the box, without their frame; the last one stays blank.
constexpr std::array<std::string_view, 12> kDistributionNotes = {
    // clang-format off
    "  Zifro Junior wird mit der Maus bedient: die linke Taste drückt die",
    "  Tasten auf dem Bildschirm, die rechte beendet das Programm. Auch die",
    "  Tastatur geht: Ziffern, + - * / ^ und Return; q oder ESC beendet.",
    "",
    "  Diese Fassung läuft in Textterminals mit Mausunterstützung (xterm,",
    "  tmux und ähnliche) und darf frei benutzt und weitergegeben werden,",
    "  solange sie unverändert und vollständig bleibt.",
    "",
    "  Hinweise zur Weitergabe zeigt auch das Feld 'Shareware' in der",
    "  Statuszeile. Fragen und Hinweise bitte an den Herausgeber dieser",
    "  Fassung.",
    "",
    // clang-format on
};

// The long forms that every program on the system answers, as the only argument.
constexpr std::string_view kLongHelp = "--help";
constexpr std::string_view kLongVersion = "--version";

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
    "   ZIFRO xxx ........ (jedes andere Argument) zeigt nur den Hinweiskasten.\n";

// Name and version are spelled out here, so a change to kProgramName or kVersion has to be
// repeated in this text.
constexpr std::string_view kGoodbye =
    "Zifro Junior 1.0 beendet. Danke fürs Rechnen!\n"
    "Freie Fassung für Textterminals; Weitergabe erwünscht.\n";

// Light grey on blue, as ANSI colours for the box on standard output.
constexpr std::uint8_t kBoxAttr = 0x17;
constexpr std::string_view kBoxColour = "\x1b[0;37;44m";
constexpr std::string_view kPlainColour = "\x1b[0m";
constexpr std::string_view kClearTerminal = "\x1b[H\x1b[2J";

// Characters of UTF-8 text (each glyph counts once).
std::size_t glyph_count(std::string_view utf8) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have 10 as their top two bits and are skipped: "für" has 4 bytes and
  // counts as 3.
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string framed(std::string_view inside) {
  std::string line = "│" + std::string(inside);
  const std::size_t width = glyph_count(inside);
  // Pads by glyphs, since a byte count would pull the right bar inwards on lines with umlauts.
  // Text of more than 74 glyphs is not cut and pushes the bar out.
  if (width < kBoxInside) line.append(kBoxInside - width, ' ');
  return line + "│";
}

std::string rule(std::string_view left, std::string_view right) {
  std::string line(left);
  for (std::size_t i = 0; i < kBoxInside; ++i) line += "═";
  return line + std::string(right);
}

bool is_only_argument(const std::vector<std::string>& args, std::string_view option) {
  return args.size() == 1 && args[0] == option;
}

void show_designation(platform::TextSink& out) {
  out << '\n' << kDesignation << kProgramName << ' ' << kVersion << '.' << kBuild << "\n\n";
  out.flush();
}

bool asks_for_designation(const std::vector<std::string>& args) {
  // The first character is not looked at, so "-v", "/V" and "-version" all match, while
  // "--version" does not because its second character is a dash. The size check guards the index.
  return args.size() == 1 && args[0].size() >= 2 && std::toupper(static_cast<unsigned char>(args[0][1])) == 'V';
}

void show_box(platform::TextSink& out, bool colour) {
  if (colour) out << kClearTerminal;
  out << '\n';
  const auto lines = information_box();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The colour is reset before each line break, so the background stops at the right bar.
    // Without colour no escape sequences are written at all, which keeps redirected output plain.
    if (colour) out << kBoxColour << lines[i] << kPlainColour;
    else out << lines[i];
    if (i + 1 < lines.size()) out << '\n';
  }
  out << "\n\n";
}

}  // namespace

// Gives 22 lines: two rules, the title between two blank lines, 4 accuracy lines, another blank
// one and 12 notes.
std::vector<std::string> information_box() {
  std::vector<std::string> lines;
  lines.push_back(rule("╒", "╕"));
  lines.push_back(framed(""));
  lines.push_back(framed("  " + std::string(kProgramName) + " " + std::string(kVersion) + std::string(kBoxTitleTail) +
                         std::string(kBoxTitleNotice)));
  lines.push_back(framed(""));
  for (auto line : kAccuracyNote) lines.emplace_back(line);
  lines.push_back(framed(""));
  for (auto note : kDistributionNotes) lines.push_back(framed(note));
  lines.push_back(rule("╘", "╛"));
  return lines;
}

void draw_information_box(platform::Display& display) {
  display.set_attr(kBoxAttr);
  const auto lines = information_box();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The 22 lines fill rows 1 to 22, leaving the top row and the last two of a 25-row screen
    // untouched.
    display.move_to(1 + static_cast<int>(i), 0);
    write_text(display, lines[i]);
  }
}

std::optional<int> start_up(const std::vector<std::string>& args, platform::TextSink& out, const KeyReader& read_key,
                            bool colour) {
  if (is_only_argument(args, kLongHelp)) {
    out << kUsage;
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
  out << kPrompt;
  out.flush();
  const std::optional<int> key = read_key();
  if (!key || *key == kEscapeKey) return 1;
  return std::nullopt;
}

// main calls this after closing the terminal, and only when the calculator ended with code 0.
void say_goodbye(platform::TextSink& out) {
  out << kGoodbye;
  out.flush();
}

}  // namespace calculator
