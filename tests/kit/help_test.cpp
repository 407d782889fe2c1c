#include "kit/help.hpp"

#include <gtest/gtest.h>

#include "kit/help_file.hpp"
#include "kit/keywait.hpp"
#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

namespace keys = platform::keys;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

constexpr kit::HelpColors kCalendarHelp{0x17, 0x1B, 0x17, 0x1F, 0x4F};

// Appends a string and not a char n times because the glyph takes three bytes in UTF-8: line(25)
// is 25 columns wide but 75 bytes long.
std::string line(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "─";
  return text;
}

// Text before the first heading, comment lines and trailing blank lines belong to no topic, while
// the empty line between two text lines stays. @011 is category 11; @x and @70000 open no topic,
// and 0x1A ends the text, so 12 is not found.
TEST(HelpFile, CategoriesTitlesCommentsAndLineEnds) {
  const auto file = kit::parse_help(
      "vorher\r\n; Kommentar\r\n@1 Hauptmen\x81  \r\nZeile 1  \r\n\r\n~F1~ = Hilfe\r\n\r\n"
      "@x kein Kopf\n@011 Sicherheitskopien\nText\n@70000 zu gro\xE1\n\x1A@12 nach dem Ende\n");
  ASSERT_EQ(file.topics.size(), 2u);
  EXPECT_EQ(file.topics[0].category, 1);
  EXPECT_EQ(file.topics[0].title, "Hauptmen\x81");
  EXPECT_EQ(file.topics[0].lines, (std::vector<std::string>{"Zeile 1", "", "~F1~ = Hilfe"}));
  ASSERT_NE(file.find(11), nullptr);
  EXPECT_EQ(file.find(11)->lines, (std::vector<std::string>{"Text"}));
  EXPECT_EQ(file.find(12), nullptr);
  // Runs alternate plain, emphasised, plain; a doubled tilde is one literal tilde and starts no
  // new run.
  EXPECT_EQ(kit::emphasis_runs("a ~F1~ b ~~ c"), (std::vector<std::string>{"a ", "F1", " b ~ c"}));
}

class Help : public kittest::KitTest {
 protected:
  testsupport::ScratchDir dir;

  void SetUp() override {
    testsupport::write_file(dir / "KALMERIX.HLP",
                            "@1 Hauptmen\x81\r\nMit ~F1~ kommt diese Hilfe.\r\n"
                            "@21 Termin eintragen\r\nDatum, Uhrzeit und Text eingeben.\r\n");
    kit::define_help(desk, (dir / "KALMERIX.HLP").string(), keys::kF1, kCalendarHelp);
    kit::help_title(desk, "", kit::TitlePlace::centred, 0x1B);
  }
};

TEST_F(Help, F1ShowsTheCurrentCategoryInTheHelpColours) {
  ASSERT_TRUE(kit::push_help(desk, 1));
  ASSERT_TRUE(kit::push_help(desk, 21));
  platform::Screen seen;
  kit::set_idle(desk, [&] { seen = desk.screen(); });
  terminal.push_keys({keys::kF1, keys::kEsc, 'x'});
  const platform::Screen before = desk.screen();
  EXPECT_EQ(kit::get_key(desk), 'x');
  EXPECT_EQ(desk.screen().cells(), before.cells());

  // seen: the screen at the last wait inside the help, that is with the help open.
  terminal.push_keys({keys::kF1, keys::kEsc});
  kit::set_idle(desk, {});
  seen = platform::Screen();
  kit::bind_hot_key(desk, keys::ctrl('v'), [] {});
  terminal.push_key('y');
  bool captured = false;
  kit::set_idle(desk, [&] {
    if (kit::inner(desk).help.showing && !captured) {
      seen = desk.screen();
      captured = true;
    }
  });
  EXPECT_EQ(kit::get_key(desk), 'y');
  ASSERT_TRUE(captured);
  EXPECT_TRUE(ScreenRowsAre(seen, 2,
                            {
                                "    ┌" + line(25) + "┤ Termin eintragen ├" + line(25) + "┐",
                                "    │ Datum, Uhrzeit und Text eingeben." + std::string(36, ' ') + "│",
                                "    └─ Esc = zurück " + line(55) + "┘",
                            }));
  EXPECT_TRUE(ScreenAttrsAre(seen, 2, {"7777" + std::string(26, 'B') + std::string(20, 'H') + "BBBB"},
                             {{'7', 0x07}, {'B', 0x17}, {'H', 0x1B}}));
  EXPECT_TRUE(ScreenAttrsAre(seen, 4, {"7777BBRRRRRRRRRRRRRRBBB"}, {{'7', 0x07}, {'B', 0x17}, {'R', 0x4F}}));

  ASSERT_TRUE(kit::pop_help(desk));
  captured = false;
  terminal.push_keys({keys::kF1, keys::kEnter, 'z'});
  EXPECT_EQ(kit::get_key(desk), 'z');
  EXPECT_TRUE(ScreenRowsAre(seen, 3, {"    │ Mit F1 kommt diese Hilfe." + std::string(44, ' ') + "│"}));
  EXPECT_TRUE(ScreenAttrsAre(seen, 3, {"7777BBBBBBWWBBBB"}, {{'7', 0x07}, {'B', 0x17}, {'W', 0x1F}}));
}

// A text of more lines than rows 3..21 hold fills the largest window and scrolls; a line too
// long for the window stops a blank column short of the border.
TEST_F(Help, ALongTextFillsRowsTwoToTwentyTwoAndNoLineTouchesTheBorder) {
  std::string text = "@30 Lang\r\n" + std::string(72, 'x') + "\r\n";
  for (int i = 2; i <= 25; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
  testsupport::write_file(dir / "KALMERIX.HLP", text);
  ASSERT_TRUE(kit::push_help(desk, 30));
  platform::Screen seen;
  kit::set_idle(desk, [&] {
    if (kit::inner(desk).help.showing) seen = desk.screen();
  });
  terminal.push_keys({keys::kF1, keys::kEsc, 'x'});
  EXPECT_EQ(kit::get_key(desk), 'x');
  EXPECT_TRUE(ScreenRowsAre(seen, 3, {"    │ " + std::string(68, 'x') + " │"}));
  EXPECT_TRUE(ScreenRowsAre(seen, 21, {"    │ Zeile 19" + std::string(61, ' ') + "│"}));
  EXPECT_EQ(seen.at(22, 4).ch, 0xC0);  // └
  EXPECT_EQ(seen.at(23, 4).ch, 0x20);  // the screen below the window untouched
}

// For category 99 the Esc closes the notice; without a notice get_key would return Esc and not x.
// For the missing file no Esc is scripted because nothing opens: the bell rings and the wait goes
// on to y.
TEST_F(Help, ACategoryWithoutTextShowsANoticeAndAMissingFileRingsTheBell) {
  ASSERT_TRUE(kit::push_help(desk, 99));
  terminal.push_keys({keys::kF1, keys::kEsc, 'x'});
  EXPECT_EQ(kit::get_key(desk), 'x');
  EXPECT_EQ(desk.last_error(), kit::Error::not_found);
  kit::define_help(desk, (dir / "FEHLT.HLP").string(), keys::kF1, kCalendarHelp);
  terminal.push_keys({keys::kF1, 'y'});
  EXPECT_EQ(kit::get_key(desk), 'y');
  EXPECT_EQ(terminal.bells(), 1);
  EXPECT_EQ(desk.last_error(), kit::Error::invalid_path);
}

TEST_F(Help, TheHelpStackHasLimits) {
  EXPECT_FALSE(kit::pop_help(desk));
  EXPECT_EQ(desk.last_error(), kit::Error::help_underflow);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(kit::push_help(desk, i + 1));
  // A refused push leaves the stack as it was, so 20 stays current.
  EXPECT_FALSE(kit::push_help(desk, 21));
  EXPECT_EQ(desk.last_error(), kit::Error::help_overflow);
  EXPECT_EQ(kit::current_help(desk), 20);
}

TEST(HelpUndefined, F1IsAnOrdinaryKeyAndPushFails) {
  platform::ManualClock clock{{1992, 2, 5, 0, 0, 0, 0}};
  platform::HeadlessTerminal terminal{&clock};
  platform::SilentSpeaker speaker;
  kit::Desk desk{terminal, clock, speaker};
  EXPECT_FALSE(kit::push_help(desk, 1));
  EXPECT_EQ(desk.last_error(), kit::Error::no_help);
  terminal.push_key(keys::kF1);
  EXPECT_EQ(kit::get_key(desk), keys::kF1);
}

}  // namespace
