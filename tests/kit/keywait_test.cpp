#include "kit/keywait.hpp"

#include <gtest/gtest.h>

#include "kit/mouse.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

namespace keys = platform::keys;
using testsupport::ScreenRowsAre;

class KeyWait : public kittest::KitTest {};

TEST_F(KeyWait, HotKeysRunDuringTheWaitAndTheirKeyIsDropped) {
  int calendar = 0;
  kit::bind_hot_key(desk, keys::alt('k'), [&] { ++calendar; });
  terminal.push_keys({keys::alt('k'), 'x', keys::alt('k')});
  EXPECT_EQ(kit::get_key(desk), 'x');
  EXPECT_EQ(calendar, 1);

  // The third Alt-K is still queued; with an empty list it is an ordinary key.
  const kit::HotKeyList saved = kit::swap_hot_keys(desk, {});
  EXPECT_EQ(kit::get_key(desk), keys::alt('k'));
  EXPECT_EQ(calendar, 1);
  kit::swap_hot_keys(desk, saved);

  terminal.push_keys({keys::alt('k'), keys::alt('k'), keys::kEnter});
  {
    // The scope spares the first Alt-K; once it ends, the second runs the function and only Enter
    // is returned.
    const kit::HotKeysOff off(desk);
    EXPECT_EQ(kit::get_key(desk), keys::alt('k'));
  }
  EXPECT_EQ(kit::get_key(desk), keys::kEnter);
  EXPECT_EQ(calendar, 2);
}

TEST_F(KeyWait, AHotKeyFunctionMayWaitForKeysItself) {
  kit::bind_hot_key(desk, keys::ctrl('v'), [&] { EXPECT_EQ(kit::wait_key(desk), 'a'); });
  terminal.push_keys({keys::ctrl('v'), 'a', 'b'});
  EXPECT_EQ(kit::get_key(desk), 'b');
}

TEST_F(KeyWait, TheIdleFunctionRunsUntilAKeyComesAndTheScreenIsShownFirst) {
  ASSERT_TRUE(kit::open_window(desk, {.top = 0, .left = 0, .bottom = 2, .right = 20}, kit::Box::single,
                               kit::Colors::same(0x07)));
  int idles = 0;
  kit::set_idle(desk, [&] {
    ++idles;
    kit::print_screen(desk, 0, 71, 0x30, "12:00:00");
  });
  kit::print(desk, "vor der Taste");
  terminal.push_idle(500);
  terminal.push_key('q');
  EXPECT_EQ(kit::wait_key(desk), 'q');
  EXPECT_GE(idles, 500 / kit::kIdlePollMs);
  EXPECT_TRUE(ScreenRowsAre(
      terminal.shown(), 0,
      {"┌───────────────────┐                                                  12:00:00", "│vor der Taste      │"}));
  // print_screen left the window's cursor alone: one border column plus 13 characters make 14.
  EXPECT_EQ(terminal.shown().cursor().col, 14);
}

// The calls fall at 0, 1000, 2000 and 3000 ms of idle time, which makes 4.
TEST_F(KeyWait, TheWaitSleepsAsLongAsTheIdleFunctionAsks) {
  int idles = 0;
  kit::set_idle(desk, [&] {
    ++idles;
    return 1000;
  });
  terminal.push_idle(3000);
  terminal.push_key('q');
  EXPECT_EQ(kit::wait_key(desk), 'q');
  EXPECT_EQ(idles, 4);  // at the start and after each second
}

TEST_F(KeyWait, TypedKeysComeFirstAndFlushDropsThem) {
  terminal.push_key('z');
  kit::type_keys(desk, "ab");
  EXPECT_EQ(kit::get_key(desk), keys::from_char('a'));
  // Drops the typed b but not z, which waits in the terminal.
  kit::flush_keys(desk);
  EXPECT_EQ(kit::get_key(desk), 'z');
  kit::type_keys(desk, "c");
  terminal.push_key('y');
  EXPECT_EQ(kit::wait_key(desk), 'y');
}

TEST_F(KeyWait, KeysTypedAheadComeBeforeThoseQueuedEarlier) {
  kit::type_keys(desk, "ab");
  EXPECT_EQ(kit::get_key(desk), keys::from_char('a'));
  const std::vector<kit::Key> ahead = {keys::from_char('x'), keys::from_char('y')};
  kit::type_keys_ahead(desk, ahead);
  for (const char expected : {'x', 'y', 'b'}) EXPECT_EQ(kit::get_key(desk), keys::from_char(expected));
}

TEST_F(KeyWait, AFlushDropsTheRestOfAWriteOnceTheScreenShowsTheQuestion) {
  terminal.push_text_at_once("ajj");
  terminal.push_key('n');
  int dropped_when_asked = -1;
  terminal.on_present([&](const platform::Screen& screen) {
    if (screen.text().find("Frage?") != std::string::npos && dropped_when_asked < 0)
      dropped_when_asked = terminal.dropped_inputs();
  });
  EXPECT_EQ(kit::get_key(desk), keys::from_char('a'));
  kit::print_screen(desk, 0, 0, 0x07, "Frage?");
  kit::flush_keys(desk);
  EXPECT_EQ(kit::get_key(desk), 'n');
  EXPECT_EQ(dropped_when_asked, 0);
  EXPECT_EQ(terminal.dropped_inputs(), 2);

  // Keys sent after the question was shown stay, all of them.
  terminal.push_text_at_once("xy");
  EXPECT_EQ(kit::wait_key(desk), keys::from_char('x'));
  EXPECT_EQ(kit::get_key(desk), keys::from_char('y'));
  EXPECT_EQ(terminal.dropped_inputs(), 2);
}

TEST_F(KeyWait, ClicksAreEnterAndEscInAPlainWaitUnlessTheMouseIsOff) {
  terminal.push_click(3, 4);
  terminal.push_click(3, 4, 2);
  EXPECT_EQ(kit::get_key(desk), keys::kEnter);
  EXPECT_EQ(kit::get_key(desk), keys::kEsc);
  {
    const kit::ClickScope clicks(desk);
    terminal.push_click(7, 9);
    EXPECT_EQ(kit::get_key(desk), kit::kMouseClick);
    EXPECT_EQ(kit::inner(desk).mouse.click_row, 7);
    EXPECT_EQ(kit::inner(desk).mouse.click_col, 9);
  }
  kit::mouse_off(desk);
  terminal.push_click(3, 4);
  terminal.push_key('k');
  EXPECT_EQ(kit::get_key(desk), 'k');
}

TEST_F(KeyWait, PointerShowsAgainAfterOneOnForEveryOff) {
  kit::pointer_on(desk);
  EXPECT_TRUE(terminal.pointer_visible());
  kit::pointer_off(desk);
  kit::pointer_off(desk);
  // Two offs need two ons, so the pointer is still hidden after this one.
  kit::pointer_on(desk);
  EXPECT_FALSE(terminal.pointer_visible());
  kit::pointer_on(desk);
  EXPECT_TRUE(terminal.pointer_visible());
}

// One event answers both waits, so the hang-up lasts and loops that end on Esc can finish.
TEST_F(KeyWait, AHungUpTerminalAnswersEveryWaitWithEsc) {
  platform::InputEvent hangup;
  hangup.kind = platform::InputEvent::Kind::hangup;
  terminal.push_event(hangup);
  EXPECT_EQ(kit::get_key(desk), keys::kEsc);
  EXPECT_EQ(kit::wait_key(desk), keys::kEsc);
}

}  // namespace
