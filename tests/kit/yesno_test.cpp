/*
 * Queues scripted keys on the terminal, asks a yes/no question in a framed window and checks both
 * the returned letter and the row left on the screen. Each question runs in the order open window,
 * print prompt, push keys, ask. The answers come back as Y or N, while the screen shows J or N.
 * The second test puts a bound hot key in front of the answering key to see who gets it.
 */
#include "kit/yesno.hpp"

#include <gtest/gtest.h>

#include "kit/keywait.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

namespace keys = platform::keys;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

class YesNo : public kittest::KitTest {};

TEST_F(YesNo, LettersEitherCaseEnterTheDefaultEscNoAndTheLetterEchoed) {
  struct Case {
    std::vector<keys::Key> keys;
    char default_letter;
    char answer;
    const char* echoed;
  };
  const Case cases[] = {
      {{'j'}, 'J', 'Y', "J"},        {{'J'}, 'N', 'Y', "J"},           {{'n'}, 'J', 'N', "N"},
      {{'N'}, 'J', 'N', "N"},        {{keys::kEnter}, 'J', 'Y', "J"},  {{keys::kEnter}, 'N', 'N', "N"},
      {{keys::kEsc}, 'J', 'N', "N"}, {{'y', 'x', 'n'}, 'J', 'N', "N"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(kit::open_window(desk, {.top = 9, .left = 20, .bottom = 13, .right = 51}, kit::Box::single,
                                 kit::Colors::same(0x70)));
    // The backspace leaves the output position on the J, so the echo replaces that cell in its own
    // attribute 0x6E. The J is printed for both defaults, so an N after Enter can only come from
    // the call.
    kit::print(desk, "\n Programm beenden? (J/n) " + kit::attr_switch(0x6E) + "J\b");
    for (auto key : c.keys) terminal.push_key(key);
    EXPECT_EQ(kit::ask_yes_no(desk, c.default_letter), c.answer) << c.keys.front();
    EXPECT_TRUE(
        ScreenRowsAre(desk.screen(), 11, {std::string(20, ' ') + "│ Programm beenden? (J/n) " + c.echoed + "    │"}))
        << c.keys.front();
    // The frame stands in column 20 and the prompt fills 21 to 45, which puts the echoed letter in
    // column 46.
    EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 11, {std::string(46, '.') + "Y7"}, {{'Y', 0x6E}, {'7', 0x70}}));
    // For y, x, n this shows that y and x were read and passed over, and that n gave the answer.
    EXPECT_TRUE(terminal.script_done());
    kit::close_window(desk);
  }
}

TEST_F(YesNo, HotKeysStillRunUnlessSwappedOff) {
  int version = 0;
  kit::bind_hot_key(desk, keys::ctrl('v'), [&] { ++version; });
  ASSERT_TRUE(kit::open_window(desk, {.top = 9, .left = 20, .bottom = 13, .right = 51}, kit::Box::single,
                               kit::Colors::same(0x70)));
  terminal.push_keys({keys::ctrl('v'), 'n'});
  EXPECT_EQ(kit::ask_yes_no(desk, 'J'), 'N');
  EXPECT_EQ(version, 1);
  // Holds to the end of the test, so the second Ctrl+V neither counts nor answers, and Enter takes
  // the default.
  const kit::HotKeysOff off(desk);
  terminal.push_keys({keys::ctrl('v'), keys::kEnter});
  EXPECT_EQ(kit::ask_yes_no(desk, 'J'), 'Y');
  EXPECT_EQ(version, 1);
}

}  // namespace
