#include "platform/terminal/text_style.hpp"

namespace platform {

Palette palette_for(int colours, int pairs) {
  if (colours >= 16 && pairs >= pair_count(Palette::sixteen)) return Palette::sixteen;
  if (colours >= 8) return Palette::eight;
  return Palette::mono;
}

int pair_count(Palette palette) {
  switch (palette) {
    case Palette::sixteen: return 8 * 16;
    case Palette::eight: return 8 * 8;
    case Palette::mono: return 0;
  }
  return 0;
}

PairColours pair_colours(int pair, Palette palette) {
  const int index = pair - 1;
  const int across = palette == Palette::sixteen ? 16 : 8;
  return {terminal_colour(index % across), terminal_colour(index / across)};
}

TextStyle text_style(std::uint8_t attr, Palette palette) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  TextStyle style;
  style.blink = (attr & 0x80) != 0;
  switch (palette) {
    case Palette::sixteen: style.pair = 1 + background * 16 + foreground; break;
    case Palette::eight:
      style.pair = 1 + background * 8 + (foreground & 7);
      style.bold = (foreground & 8) != 0;
      break;
    case Palette::mono:
      // Light backgrounds (the PC's inverse video 0x70 above all) become reverse video.
      style.reverse = background != 0;
      style.bold = (foreground & 8) != 0;
      break;
  }
  return style;
}

}  // namespace platform
