#include "kit/restored_io.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace {

class RestoredIo : public kittest::KitTest {};

TEST_F(RestoredIo, TheShellHasTheTerminalForTheFunctionsTimeAndTheScreenStaysAsItWas) {
  shade();
  ASSERT_TRUE(kit::open_window(desk, {.top = 4, .left = 10, .bottom = 8, .right = 30}, kit::Box::single,
                               kit::Colors::same(0x1E)));
  const platform::Screen before = desk.screen();
  terminal.push_key('x');
  bool suspended_inside = false;
  kit::with_restored_io(desk, [&](kit::ShellTerminal& shell) {
    suspended_inside = terminal.suspended();
    shell.write_text("Press a key to return....\n");
    shell.wait_any_key();
  });
  EXPECT_TRUE(suspended_inside);
  EXPECT_FALSE(terminal.suspended());
  EXPECT_EQ(terminal.handover_log(),
            (std::vector<std::string>{"suspend", "text:Press a key to return....\n", "key", "resume"}));
  EXPECT_EQ(desk.screen(), before);
}

}  // namespace
