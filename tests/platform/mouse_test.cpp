// The mouse driver state the programs read, fed by scripted terminal reports.

#include "platform/pc/mouse.hpp"

#include <gtest/gtest.h>

#include "platform/terminal/headless_terminal.hpp"

namespace {

using platform::HeadlessTerminal;
using platform::MouseChange;
using platform::MouseDriver;
using platform::MouseReport;

// Each change carries row, column, button bits, a pressed flag and a moved flag. The report holds
// pixels at 8 to a cell, so row 5 and column 10 become x 80 and y 40. Buttons are built up step by
// step: pressing 1 and then 2 gives 3, and releasing 1 leaves 2.
TEST(MouseChanges, ButtonsAreKeptFromPressAndRelease) {
  MouseReport state;
  state = apply_mouse_change(state, MouseChange{5, 10, 1, true, false});
  EXPECT_EQ(state, (MouseReport{80, 40, 1}));
  state = apply_mouse_change(state, MouseChange{5, 10, 2, true, false});
  EXPECT_EQ(state.buttons, 3);
  state = apply_mouse_change(state, MouseChange{6, 12, 1, false, false});
  EXPECT_EQ(state, (MouseReport{96, 48, 2}));
  state = apply_mouse_change(state, MouseChange{7, 13, 1, true, true});  // dragging moves only
  EXPECT_EQ(state, (MouseReport{104, 56, 2}));
  // A release that names no button clears the whole mask, so the 2 still held from before goes as
  // well.
  state = apply_mouse_change(state, MouseChange{7, 13, 0, false, false});  // X10 release: all up
  EXPECT_EQ(state.buttons, 0);
}

// Row 40 and column 120 lie outside 80 by 25 cells and must not be clamped to the edge.
TEST(MouseChanges, ClicksBeyondTheScreenKeepTheirPlace) {
  const auto state = apply_mouse_change({}, MouseChange{40, 120, 1, true, false});
  EXPECT_EQ(state.row(), 40);
  EXPECT_EQ(state.col(), 120);
}

TEST(MouseDriver, PointerFollowsTheCounterAndResetHidesIt) {
  HeadlessTerminal terminal;
  MouseDriver mouse(terminal);
  // After a reset the pointer is hidden and a single show is enough to bring it up.
  EXPECT_TRUE(mouse.reset());
  EXPECT_FALSE(mouse.pointer_visible());
  mouse.show_pointer();
  EXPECT_TRUE(terminal.pointer_visible());
  mouse.show_pointer();  // counts no higher than 0
  mouse.hide_pointer();
  EXPECT_FALSE(terminal.pointer_visible());
  // This is the second hide in a row, so the show that follows only undoes one of them and the
  // pointer stays hidden.
  mouse.hide_pointer();
  mouse.show_pointer();
  EXPECT_FALSE(mouse.pointer_visible()) << "two hides need two shows";
  mouse.show_pointer();
  EXPECT_TRUE(mouse.pointer_visible());
  mouse.reset();
  EXPECT_FALSE(terminal.pointer_visible());
  // A reset also puts the position back: 320 / 8 is column 40 and 96 / 8 is row 12, with no button
  // down.
  EXPECT_EQ(mouse.status(), (MouseReport{320, 96, 0}));
}

TEST(MouseDriver, NoDriverWithoutTerminalMouse) {
  // The first argument is the clock, which is not needed here; the false makes a terminal without
  // a mouse.
  HeadlessTerminal terminal(nullptr, false);
  MouseDriver mouse(terminal);
  EXPECT_FALSE(mouse.reset());
  EXPECT_FALSE(mouse.present());
}

TEST(WaitForClick, ReturnsAtThePressAndNeedsTheLeftButtonUpBeforeTheNext) {
  HeadlessTerminal terminal;
  MouseDriver mouse(terminal);
  mouse.reset();
  terminal.push_mouse(11, 20, 1);
  terminal.push_key(platform::keys::kEnter);  // keys do not end the wait
  terminal.push_mouse(11, 20, 0);
  terminal.push_mouse(13, 26, 1);
  // Row 11 and column 20 give y 88 and x 160. The wait returns at the press, leaving the key and
  // the release in the script for the next call to pass over.
  EXPECT_EQ(wait_for_click(mouse), (MouseReport{160, 88, 1}));
  EXPECT_FALSE(terminal.pointer_visible());
  EXPECT_EQ(wait_for_click(mouse), (MouseReport{208, 104, 1}));
  EXPECT_TRUE(terminal.script_done());
}

TEST(WaitForClick, SleepsUntilAnEventComes) {
  HeadlessTerminal terminal;
  MouseDriver mouse(terminal);
  terminal.push_idle(5000);
  terminal.push_mouse(1, 1, 1);
  EXPECT_EQ(wait_for_click(mouse)->buttons, 1);
  EXPECT_EQ(terminal.timed_out_polls(), 0);
}

TEST(WaitForClick, BothButtonsTogetherComeAsOneState) {
  HeadlessTerminal terminal;
  MouseDriver mouse(terminal);
  terminal.push_mouse(3, 3, 1);
  // The mask goes from 1 to 3 with no release between, and the added button is enough to end the
  // second wait.
  terminal.push_mouse(3, 3, 3);
  EXPECT_EQ(wait_for_click(mouse)->buttons, 1);
  EXPECT_EQ(wait_for_click(mouse)->buttons, 3);
}

TEST(WaitForClick, EndsWhenTheTerminalHasGone) {
  HeadlessTerminal terminal;
  MouseDriver mouse(terminal);
  platform::InputEvent hangup;
  hangup.kind = platform::InputEvent::Kind::hangup;
  terminal.push_event(hangup);
  // A hangup yields an empty result instead of a click, so callers must check before they
  // dereference it.
  EXPECT_EQ(wait_for_click(mouse), std::nullopt);
  EXPECT_FALSE(mouse.pointer_visible());
}

}  // namespace
