// PC attributes on 16-colour, 8-colour and monochrome terminals.

#include "platform/terminal/text_style.hpp"

#include <gtest/gtest.h>

namespace {

using platform::PairColours;
using platform::Palette;
using platform::TextStyle;

// curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(TextStyle, SixteenColoursGiveEveryAttributeItsPair) {
  const auto style = text_style(0x1F, Palette::sixteen);  // white on blue
  EXPECT_EQ(style, (TextStyle{1 + 16 + 15, false, false, false}));
  EXPECT_EQ(pair_colours(style.pair, Palette::sixteen), (PairColours{15, 4}));
  EXPECT_EQ(pair_colours(text_style(0x4E, Palette::sixteen).pair, Palette::sixteen), (PairColours{11, 1}));
  EXPECT_EQ(pair_colours(text_style(0x30, Palette::sixteen).pair, Palette::sixteen), (PairColours{0, 6}));
  EXPECT_EQ(text_style(0x70, Palette::sixteen).pair, 1 + 7 * 16);
  EXPECT_EQ(pair_count(Palette::sixteen), 128);
}

TEST(TextStyle, EightColoursShowBrightForegroundsBold) {
  const auto style = text_style(0x1E, Palette::eight);  // yellow on blue
  EXPECT_TRUE(style.bold);
  EXPECT_EQ(pair_colours(style.pair, Palette::eight), (PairColours{3, 4}));
  EXPECT_FALSE(text_style(0x17, Palette::eight).bold);
  EXPECT_EQ(pair_count(Palette::eight), 64);
}

// Colours as the terminal descriptions count them: xterm-256color, a 16-colour console, xterm,
// a terminal of 16 colours but few pairs, vt100.
TEST(TextStyle, PaletteFollowsTheColoursAndPairsOfTheTerminal) {
  EXPECT_EQ(platform::palette_for(256, 65536), Palette::sixteen);
  EXPECT_EQ(platform::palette_for(16, 256), Palette::sixteen);
  EXPECT_EQ(platform::palette_for(8, 64), Palette::eight);
  EXPECT_EQ(platform::palette_for(16, 64), Palette::eight);
  EXPECT_EQ(platform::palette_for(-1, -1), Palette::mono);
}

TEST(TextStyle, BlinkBitBlinksAndLeavesTheColours) {
  const auto style = text_style(0xCE, Palette::sixteen);
  EXPECT_TRUE(style.blink);
  EXPECT_EQ(pair_colours(style.pair, Palette::sixteen), (PairColours{11, 1}));
}

TEST(TextStyle, MonochromeShowsLightBackgroundsReversed) {
  EXPECT_EQ(text_style(0x70, Palette::mono), (TextStyle{0, false, false, true}));
  EXPECT_EQ(text_style(0x0F, Palette::mono), (TextStyle{0, true, false, false}));
  EXPECT_EQ(text_style(0x07, Palette::mono), TextStyle{});
}

}  // namespace
