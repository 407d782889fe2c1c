// A known screen on the real terminal, and every input event written onto it: the end-to-end
// tests type into it under tmux and read back what arrived.
//
//   terminal_demo           full screen until Alt+X (or until the terminal goes)
//   terminal_demo --dump    the same screen as the headless backend shows it: 25 text rows,
//                           then 25 attribute rows (two hex digits per cell, '.' for the
//                           foreground of blanks, which terminals may erase in their own colour)
//   terminal_demo --main-screen   draws over the shell's screen instead of the alternate one
//   terminal_demo --attribute-bytes HEX...
//                           what switching to each PC attribute (two hex digits) sends on the
//                           terminal type of TERM, a line each: the attribute, a blank and the
//                           bytes, escape as \E and other control bytes in octal
//   terminal_demo --fail    writes an error to standard error and ends with std::exit(255) while
//                           the screen is up, as the error exit does
//
// Keys: Alt+X ends; Alt+T plays a sequence of three tones on the speaker.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/keys.hpp"
#include "platform/pc/screen.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/text_format.hpp"
#include "platform/tty/draw_strings.hpp"
#include "platform/tty/tty.hpp"

namespace {

using platform::Rect;
using platform::Screen;

constexpr int kLogTop = 20;
constexpr int kLogRows = 4;

void box(Screen& s, const Rect& r, std::string_view corners_and_lines, std::uint8_t attr) {
  // corners_and_lines: top left, top right, bottom left, bottom right, across, down (cp437 bytes)
  const auto c = [&](int i) { return static_cast<std::uint8_t>(corners_and_lines[i]); };
  s.fill(r, ' ', attr);
  for (int col = r.left + 1; col < r.right; ++col) {
    s.put(r.top, col, c(4), attr);
    s.put(r.bottom, col, c(4), attr);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    s.put(row, r.left, c(5), attr);
    s.put(row, r.right, c(5), attr);
  }
  s.put(r.top, r.left, c(0), attr);
  s.put(r.top, r.right, c(1), attr);
  s.put(r.bottom, r.left, c(2), attr);
  s.put(r.bottom, r.right, c(3), attr);
}

void text(Screen& s, int row, int col, std::string_view utf8, std::uint8_t attr) {
  s.put_text(row, col, platform::utf8_to_cp437(utf8), attr);
}

Screen known_screen() {
  Screen s;
  s.clear(0x07);
  s.fill(Rect{0, 0, 0, 79}, ' ', 0x70);
  text(s, 0, 1, "Terminal-Probe  \xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", 0x70);
  s.fill(Rect{1, 0, 18, 79}, 0xB1, 0x08);
  box(s, Rect{2, 2, 8, 38}, "\xDA\xBF\xC0\xD9\xC4\xB3", 0x1F);
  text(s, 2, 4, "\xe2\x94\xa4 Einfach \xe2\x94\x9c", 0x1F);
  text(s, 4, 4,
       "Gr\xc3\xbc\xc3\x9f"
       "e aus K\xc3\xb6ln",
       0x1E);
  text(s, 6, 4, "Blinkt", 0x9E);
  box(s, Rect{2, 42, 8, 77}, "\xC9\xBB\xC8\xBC\xCD\xBA", 0x4E);
  text(s, 2, 44, "\xe2\x95\xa3 Doppelt \xe2\x95\xa0", 0x4F);
  text(s, 4, 44, "\xc2\xbd \xc2\xbc \xc2\xb1 \xc2\xb2 \xe2\x88\x9a \xcf\x80 \xce\xa3 \xe2\x89\xa4", 0x4E);
  text(s, 6, 44, "Dunkelgrau auf Rot", 0x48);
  // Every foreground on black, every background behind white.
  for (int fg = 0; fg < 16; ++fg) s.put_text(10, 2 + fg * 2, "\xDB\xDB", static_cast<std::uint8_t>(fg));
  for (int bg = 0; bg < 8; ++bg) {
    s.put_text(11, 2 + bg * 4, " ab ", static_cast<std::uint8_t>(bg * 16 + 15));
  }
  // The whole code page, 64 characters a row.
  for (int byte = 0; byte < 256; ++byte) {
    s.put(13 + byte / 64, 8 + byte % 64, static_cast<std::uint8_t>(byte), 0x30);
  }
  s.fill(Rect{kLogTop - 1, 0, 24, 79}, ' ', 0x07);
  text(s, kLogTop - 1, 0, "Eingaben:", 0x0F);
  s.cursor() = platform::Cursor{24, 10, true, 6, 7};
  return s;
}

// Keys as four hex digits, mouse reports as M<row>/<col>/<buttons>, separated by blanks.
class EventLog {
 public:
  void add(const std::string& entry) {
    if (line_.size() + entry.size() + 1 > 80) {
      lines_.push_back(line_);
      line_.clear();
    }
    line_ += entry + " ";
    if (static_cast<int>(lines_.size()) >= kLogRows) lines_.clear();
  }
  void draw(Screen& s) const {
    s.fill(Rect{kLogTop, 0, kLogTop + kLogRows - 1, 79}, ' ', 0x07);
    for (std::size_t i = 0; i < lines_.size(); ++i) s.put_text(kLogTop + static_cast<int>(i), 0, lines_[i], 0x07);
    s.put_text(kLogTop + static_cast<int>(lines_.size()), 0, line_, 0x07);
  }

 private:
  std::vector<std::string> lines_;
  std::string line_;
};

std::string hex4(unsigned value) { return platform::format("%04X", value & 0xFFFF); }

int dump() {
  platform::HeadlessTerminal headless;
  headless.present(known_screen());
  const Screen& shown = headless.shown();
  (void)std::fputs(shown.text().c_str(), stdout);
  for (int row = 0; row < platform::kScreenRows; ++row) {
    std::string line;
    for (int col = 0; col < platform::kScreenCols; ++col) {
      const auto& cell = shown.at(row, col);
      const std::string buffer = platform::format("%02X", cell.attr);
      const bool blank = platform::cp437_glyph(cell.ch) == U' ';
      line += buffer[0];
      line += blank ? '.' : buffer[1];
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

int attribute_bytes(int count, char** hex) {
  if (!platform::tty::load_description(1)) return 2;
  for (int i = 0; i < count; ++i) {
    const auto attr = static_cast<std::uint8_t>(std::strtoul(hex[i], nullptr, 16));
    std::string line = platform::format("%02X ", attr);
    for (const char c : platform::tty::attribute_bytes(attr)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == 0x1B) {
        line += "\\E";
      } else if (byte < 0x20 || byte >= 0x7F) {
        line += platform::format("\\%03o", byte);
      } else {
        line += c;
      }
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) return dump();
  if (argc > 1 && std::strcmp(argv[1], "--attribute-bytes") == 0) return attribute_bytes(argc - 2, argv + 2);
  platform::TerminalOptions options;
  options.alternate_screen = !(argc > 1 && std::strcmp(argv[1], "--main-screen") == 0);
  auto terminal = platform::open_terminal(options);
  if (!terminal) return 2;
  auto speaker = platform::open_speaker(terminal.get());
  Screen screen = known_screen();
  text(screen, kLogTop - 1, 10, terminal->has_mouse() ? "(Maus)" : "(keine Maus)", 0x07);
  EventLog log;
  terminal->present(screen);
  if (argc > 1 && std::strcmp(argv[1], "--fail") == 0) {
    (void)std::fputs("Probe: Fehler beim Zeichnen!\n", stderr);
    std::exit(255);
  }
  for (;;) {
    const auto event = terminal->poll(1000);
    using Kind = platform::InputEvent::Kind;
    if (event.kind == Kind::hangup) return 3;
    if (event.kind == Kind::key) {
      if (event.key == platform::keys::alt('x')) break;
      if (event.key == platform::keys::alt('t')) {
        for (std::uint16_t divisor : {1331, 2662, 3993}) speaker->tone(divisor);
      }
      log.add(hex4(event.key));
    } else if (event.kind == Kind::mouse) {
      log.add("M" + std::to_string(event.mouse.row()) + "/" + std::to_string(event.mouse.col()) + "/" +
              std::to_string(event.mouse.buttons));
    } else if (event.kind == Kind::resize) {
      log.add("R");
    } else {
      continue;
    }
    log.draw(screen);
    terminal->present(screen);
  }
  terminal.reset();
  (void)std::fputs("Probe beendet.\n", stdout);
  return 0;
}
