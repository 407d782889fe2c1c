#include "platform/pc/screen.hpp"

#include <gtest/gtest.h>

#include "platform/terminal/headless_terminal.hpp"
#include "platform/text/cp437.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

using platform::Rect;
using platform::Screen;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

TEST(Screen, TextAndBoxCharactersShowAsTheirGlyphs) {
  Screen screen;
  screen.put_text(0, 0, "\xDA\xC4\xBF M\x84rz \xB0\xE1", 0x1F);
  EXPECT_TRUE(ScreenRowsAre(screen, 0, {"┌─┐ März ░ß"}));
  // The text fills 11 cells, and the final 7 shows that the cell after it keeps the default
  // attribute.
  EXPECT_TRUE(ScreenAttrsAre(screen, 0, {"FFFFFFFFFFF7"}, {{'F', 0x1F}, {'7', 0x07}}));
}

TEST(Screen, CopyOutAndInRestoresARectangleExactly) {
  Screen screen;
  // This block lies inside the saved area, so the copy holds filled cells as well as untouched
  // ones.
  screen.fill(Rect{2, 3, 4, 10}, 0xB0, 0x07);
  const Rect area{1, 2, 5, 12};
  const auto saved = screen.copy_out(area);
  const Screen before = screen;
  screen.fill(area, 'x', 0x4E);
  screen.copy_in(area, saved);
  EXPECT_EQ(screen, before);
}

TEST(Screen, WritesOffTheScreenAreIgnored) {
  Screen screen;
  // Columns 78 and 79 take a and b; the c is dropped rather than wrapped to the next row.
  screen.put_text(0, 78, "abc", 0x07);
  screen.put(25, 0, 'x', 0x07);
  EXPECT_TRUE(ScreenRowsAre(screen, 0, {std::string(78, ' ') + "ab"}));
}

TEST(Cp437, RoundTripsEveryNonControlByte) {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const auto utf8 = platform::cp437_to_utf8(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(platform::utf8_to_cp437(utf8), std::string(1, static_cast<char>(byte))) << byte;
  }
  // Escape, carriage return and line feed stay control bytes and are not turned into glyphs.
  EXPECT_EQ(platform::cp437_to_utf8("\x1B[0m\r\n"), "\x1B[0m\r\n");
}

TEST(HeadlessTerminal, RunsOutOfScriptInsteadOfHanging) {
  platform::ManualClock clock({1995, 3, 15, 23, 59, 59, 0});
  platform::HeadlessTerminal terminal(&clock);
  terminal.set_idle_limit(3);
  terminal.push_text("ä");
  EXPECT_EQ(terminal.poll(50).key, 0x84);
  // An empty poll moves the clock by its timeout, here over midnight, and counts as the first of
  // three idle polls. The fourth one throws.
  EXPECT_EQ(terminal.poll(1000).kind, platform::InputEvent::Kind::none);
  EXPECT_EQ(clock.now(), (platform::DateTime{1995, 3, 16, 0, 0, 0, 0}));
  EXPECT_EQ(clock.ticks(), 0u);
  terminal.poll(1);
  terminal.poll(1);
  EXPECT_THROW(terminal.poll(1), platform::ScriptExhausted);
}

}  // namespace
