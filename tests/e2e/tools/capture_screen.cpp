// Reads `tmux capture-pane -p -e -N` from standard input and writes what the screen shows, a
// row per line, each row WIDTH cells (default 80):
//   capture_screen text [WIDTH]            the characters, rows filled up with blanks
//   capture_screen attrs [WIDTH] [LIKE]    the PC attributes, two hex digits per cell, '.' for
//                                          the foreground of blank cells (as terminal_demo --dump)
// Terminals erase the end of a row in the background colour without storing cells there, and
// the capture leaves such cells out: they show as ".."; given the file LIKE of expected
// attributes, they take the expected value where that is a blank, and "??" otherwise.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The PC numbers the colours blue and red the other way round; the mapping is its own inverse.
constexpr int kPcOfTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  int attr() const {
    int f = fg;
    int b = bg;
    if (bold && f < 8) f += 8;
    if (reverse) std::swap(f, b);
    return (blink ? 0x80 : 0) | ((b & 7) << 4) | (f & 15);
  }
};

void apply_sgr(Pen& pen, const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 0) pen = Pen{};
    else if (n == 1) pen.bold = true;
    else if (n == 22) pen.bold = false;
    else if (n == 5) pen.blink = true;
    else if (n == 25) pen.blink = false;
    else if (n == 7) pen.reverse = true;
    else if (n == 27) pen.reverse = false;
    else if (n >= 30 && n <= 37) pen.fg = kPcOfTerminal[n - 30];
    else if (n == 39) pen.fg = 7;
    else if (n >= 40 && n <= 47) pen.bg = kPcOfTerminal[n - 40];
    else if (n == 49) pen.bg = 0;
    else if (n >= 90 && n <= 97) pen.fg = 8 + kPcOfTerminal[n - 90];
    else if (n >= 100 && n <= 107) pen.bg = kPcOfTerminal[n - 100];
    else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      const int c = p[i + 2];
      const int pc = c < 8 ? kPcOfTerminal[c] : c < 16 ? 8 + kPcOfTerminal[c - 8] : 7;
      (n == 38 ? pen.fg : pen.bg) = pc;
      i += 2;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "attrs";
  const int width = argc > 2 ? std::stoi(argv[2]) : 80;
  std::vector<std::string> like;
  if (argc > 3) {
    std::ifstream in(argv[3]);
    for (std::string row; std::getline(in, row);) like.push_back(row);
  }
  std::string line;
  Pen pen;
  for (std::size_t row = 0; std::getline(std::cin, line); ++row) {
    std::string text;
    std::string attrs;
    int cells = 0;
    for (std::size_t i = 0; i < line.size();) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t j = i + 2;
        std::vector<int> params{0};
        while (j < line.size() && ((line[j] >= '0' && line[j] <= '9') || line[j] == ';' || line[j] == ':')) {
          if (line[j] == ';' || line[j] == ':') params.push_back(0);
          else params.back() = params.back() * 10 + (line[j] - '0');
          ++j;
        }
        if (j < line.size() && line[j] == 'm') apply_sgr(pen, params);
        i = j + 1;
        continue;
      }
      const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      constexpr std::string_view kHexDigits = "0123456789ABCDEF";
      attrs += kHexDigits[(pen.attr() >> 4) & 0xF];
      attrs += c == ' ' ? '.' : kHexDigits[pen.attr() & 0xF];
      text.append(line, i, length);
      ++cells;
      i += length;
    }
    for (; cells < width; ++cells) {
      text += ' ';
      const std::size_t at = attrs.size();
      const bool expected_blank = row < like.size() && at + 1 < like[row].size() && like[row][at + 1] == '.';
      attrs += expected_blank ? like[row].substr(at, 2) : (like.empty() ? ".." : "??");
    }
    std::cout << (mode == "text" ? text : attrs) << '\n';
  }
  return 0;
}
