#include "platform/tty/draw_strings.hpp"

#include <curses.h>

#include <utility>

// From the terminal library's term.h, which is not included: its macros name terminal
// capabilities after common words (bell, lines, columns).
extern "C" {
int tputs(const char* string, int lines_affected, int (*put_char)(int));
int setupterm(const char* term, int fd, int* error);
}

namespace platform::tty {
namespace {

// Where terminal strings go while they are put together (tputs takes no context).
std::string* g_output = nullptr;

int append_to_output(int c) {
  g_output->push_back(static_cast<char>(c));
  return c;
}

// A string of the terminal description, or nullptr.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

}  // namespace

Palette palette_of_description() {
  const bool settable = capability("setaf") && capability("setab");
  const bool settable_old = capability("setf") && capability("setb");
  if (!settable && !settable_old) return Palette::mono;
  return palette_for(tigetnum("colors"), tigetnum("pairs"));
}

DrawStrings DrawStrings::of_description(Palette palette) {
  DrawStrings strings;
  strings.cup = capability("cup");
  strings.sgr0 = capability("sgr0");
  strings.clear = capability("clear");
  for (auto [name, field] : {std::pair{"bold", &strings.bold}, {"blink", &strings.blink}, {"rev", &strings.reverse}}) {
    if (const char* value = capability(name)) *field = value;
  }
  strings.setaf = capability("setaf");
  strings.setab = capability("setab");
  const bool colours = palette == Palette::mono || (strings.setaf && strings.setab);
  const bool last_cell_safe = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  strings.complete = strings.cup && strings.sgr0 && strings.clear && colours && last_cell_safe;
  return strings;
}

void DrawStrings::append(std::string& out, const char* string) {
  g_output = &out;
  tputs(string, 1, append_to_output);
  g_output = nullptr;
}

void DrawStrings::append_cursor_move(std::string& out, int row, int col) const { append(out, tiparm(cup, row, col)); }

void DrawStrings::append_style(std::string& out, const TextStyle& style, Palette palette) const {
  append(out, sgr0);
  if (style.bold) append(out, bold);
  if (style.blink) append(out, blink);
  if (style.reverse) append(out, reverse);
  if (style.pair != 0 && palette != Palette::mono && setaf && setab) {
    const PairColours colours = pair_colours(style.pair, palette);
    append(out, tiparm(setaf, colours.foreground));
    append(out, tiparm(setab, colours.background));
  }
}

bool load_description(int fd) {
  int error = 0;
  return setupterm(nullptr, fd, &error) == OK;
}

std::string attribute_bytes(std::uint8_t attr) {
  const Palette palette = palette_of_description();
  const DrawStrings strings = DrawStrings::of_description(palette);
  std::string out;
  strings.append_style(out, text_style(attr, palette), palette);
  return out;
}

}  // namespace platform::tty
