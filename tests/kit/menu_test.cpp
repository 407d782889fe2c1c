#include "kit/menu.hpp"

#include <gtest/gtest.h>

#include "kit/help.hpp"
#include "kit/keywait.hpp"
#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

namespace keys = platform::keys;
using kit::Box;
using kit::kItemInactive;
using kit::kItemPullDown;
using kit::MenuKind;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

constexpr kit::MenuColors kColors{0x30, 0x3E, 0x3B, 0x0E};
const std::map<char, std::uint8_t> kLegend = {{'0', 0x30}, {'H', 0x3E}, {'I', 0x3B}, {'S', 0x0E}, {'7', 0x07}};

// A small menu tree in the calendar's manner: Datei and Löschen with pull-downs, Quit plain.
class Menu : public kittest::KitTest {
 protected:
  std::vector<std::string> chosen;
  // Category current when the last function ran; -1 means that none ran.
  int help_seen = -1;

  kit::MenuBuilder build() {
    // Categories can be pushed only once help is defined; the missing file does not matter while
    // F1 is not pressed.
    kit::define_help(desk, "no-such-file", keys::kF1, {});
    kit::MenuBuilder menu(desk);
    // Makes one function per item. The name is captured by value because it must outlive this
    // call.
    auto record = [this](std::string what) {
      return [this, what] {
        chosen.push_back(what);
        help_seen = kit::current_help(desk);
      };
    };
    menu.begin({.top = 0, .left = 0, .bottom = 0, .right = 49}, Box::none, kit::Colors::same(0x30));
    menu.item({.col = 1, .text = " Datei ", .hot_letter = 'D', .tag = 1, .flags = kItemPullDown});
    // The line on row 1 separates the items on rows 0 and 2. Its length of 30 is more than the 29
    // columns inside, and it is drawn joined to both borders.
    menu.begin({.top = 1, .left = 0, .bottom = 6, .right = 30}, Box::single, kit::Colors::same(0x30),
               [this] { kit::window_line(desk, 1, 0, 30, Box::single, 0x30); });
    menu.item(
        {.text = " Sicherheitskopien anlegen ", .hot_letter = 'S', .tag = 10, .function = record("S"), .help = 11});
    menu.item({.row = 2,
               .text = " Drucken                   ",
               .hot_letter = 'D',
               .tag = 13,
               .function = record("D"),
               .help = 14});
    // The literal is split after \x9A because the b and e that follow are hex digits and would
    // become part of the escape.
    menu.item({.row = 3,
               .text = " \x9A"
                       "ber KALMERIX             ",
               .hot_letter = 'b',
               .tag = 15,
               .flags = kItemInactive,
               .function = record("b")});
    menu.end(MenuKind::pull_down, {.initial_tag = 10, .bar_width = 13, .text_offset = 1}, kColors);
    menu.item({.col = 26, .text = " L\x94schen ", .hot_letter = 'c', .tag = 4, .flags = kItemPullDown});
    menu.begin({.top = 1, .left = 25, .bottom = 5, .right = 42}, Box::single, kit::Colors::same(0x30));
    menu.item({.text = " Alte Termine ", .hot_letter = 'A', .tag = 30, .function = record("A"), .help = 41});
    menu.item({.row = 1, .text = " Einen Termin ", .hot_letter = 'E', .tag = 31, .function = record("E"), .help = 42});
    menu.item({.row = 2, .text = " Geburtstag   ", .hot_letter = 'G', .tag = 32, .function = record("G"), .help = 43});
    menu.end(MenuKind::pull_down, {.initial_tag = 30, .bar_width = 13, .text_offset = 1}, kColors);
    menu.item({.col = 44, .text = " Quit ", .hot_letter = 'Q', .tag = 6, .function = record("Q"), .help = 61});
    menu.end(MenuKind::bar, {.initial_tag = 1, .bar_width = 11}, kColors);
    return menu;
  }

  // Queues the whole script before the menu starts, since run returns only when the menu ends.
  int run(std::initializer_list<keys::Key> script) {
    for (auto key : script) terminal.push_key(key);
    auto menu = build();
    return menu.run();
  }
};

TEST_F(Menu, APullDownWithHotLettersSelectionBarInactiveItemAndSeparator) {
  const platform::Screen before = desk.screen();
  platform::Screen seen;
  kit::bind_hot_key(desk, keys::alt('x'), [&] { seen = desk.screen(); });
  EXPECT_EQ(run({keys::kEnter, keys::alt('x'), keys::kEsc, keys::kEsc}), -1);
  EXPECT_EQ(desk.last_error(), kit::Error::escape);
  EXPECT_TRUE(ScreenRowsAre(
      seen, 0,
      {
          "  Datei " + std::string(18, ' ') + " Löschen " + std::string(9, ' ') + " Quit ",
          // clang-format off
                                "┌─────────────────────────────┐",
                                "│  Sicherheitskopien anlegen  │",
                                "├─────────────────────────────┤",
                                "│  Drucken                    │",
                                "│  Über KALMERIX              │",
                                "└─────────────────────────────┘",
                                "",
          // clang-format on
      }));
  EXPECT_TRUE(ScreenAttrsAre(seen, 0,
                             {
                                 "0SSSSSSS0000000000000000000000H00000000000000H00007",
                                 "0000000000000000000000000000000",
                                 "0" + std::string(28, 'S') + "00",
                                 "0000000000000000000000000000000",
                                 "000H000000000000000000000000000",
                                 "0" + std::string(28, 'I') + "00",
                                 "0000000000000000000000000000000",
                             },
                             kLegend));
  EXPECT_EQ(desk.screen().cells(), before.cells());
  EXPECT_FALSE(kit::active_window(desk));
}

// With a pull-down open, Left and Right open the neighbour's at once. Down from Drucken passes the
// inactive Über and wraps to Sicherheitskopien; Up from there goes back over it to Drucken. After
// Quit, which has no pull-down, Right still opens Datei without an Enter.
TEST_F(Menu, LeftAndRightMoveAcrossThePullDownsAndPassTheInactiveItem) {
  EXPECT_EQ(run({keys::kEnter, keys::kRight, keys::kDown, keys::kEnter,  // Löschen: Einen Termin
                 keys::kLeft, keys::kDown, keys::kDown, keys::kEnter,    // Datei: past Über to Sicherheitskopien
                 keys::kRight, keys::kRight, keys::kEnter,               // over Löschen to Quit
                 keys::kRight, keys::kUp, keys::kEnter,                  // round to Datei: Drucken
                 keys::kEsc, keys::kEsc}),
            -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"E", "S", "Q", "D"}));
}

// c opens Löschen, and g, G and a choose in it. The first d opens Datei, b is inactive and does
// nothing, and the second d means Drucken because letters count for the open pull-down.
TEST_F(Menu, HotLettersChooseCaseFreeAndTheMenuGoesOnAfterTheFunction) {
  EXPECT_EQ(run({'c', 'g', 'G', 'a', keys::kEsc, 'd', 'b', 'd', keys::kEsc, 'q', keys::kEsc}), -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"G", "G", "A", "D", "Q"}));
}

// After Esc, Right moves without opening, so one Enter opens Löschen and the next chooses. Had
// Right opened it, the list would hold A twice.
TEST_F(Menu, EscInAPullDownOnlyClosesIt) {
  EXPECT_EQ(run({keys::kDown, keys::kEsc, keys::kRight, keys::kEnter, keys::kEnter, keys::kEsc, keys::kEsc}), -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"A"}));
}

// The n goes to the hot key's own wait. Enter then chooses E, which shows that the pull-down kept
// the selection that Down had moved.
TEST_F(Menu, HotKeysRunInsideAPullDownAndItReturnsToIt) {
  int quit_asked = 0;
  kit::bind_hot_key(desk, keys::alt('x'), [&] {
    ++quit_asked;
    ASSERT_TRUE(kit::open_window(desk, {.top = 9, .left = 20, .bottom = 13, .right = 51}, Box::single,
                                 kit::Colors::same(0x70)));
    kit::wait_key(desk);
    kit::close_window(desk);
  });
  EXPECT_EQ(run({'c', keys::kDown, keys::alt('x'), 'n', keys::kEnter, keys::kEsc, keys::kEsc}), -1);
  EXPECT_EQ(quit_asked, 1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"E"}));
}

// 42 belongs to Einen Termin; the test pushes no category itself, so the menu must do it around
// the call.
TEST_F(Menu, TheSelectedItemsHelpCategoryIsCurrentWhileItsFunctionRuns) {
  kit::define_help(desk, "no-such-file", keys::kF1, {});
  run({'c', 'e', keys::kEsc, keys::kEsc});
  EXPECT_EQ(help_seen, 42);
}

// Item rows count from inside the border: the pull-down's top is 1, so its row 2 lies on screen
// row 1 + 1 + 2 = 4. The last two clicks act as Esc, one for each level.
TEST_F(Menu, ClicksChooseItemsAndAClickElsewhereClosesThePullDown) {
  terminal.push_click(0, 30);   // Löschen
  terminal.push_click(4, 30);   // Geburtstag
  terminal.push_click(20, 70);  // outside: closes the pull-down
  terminal.push_click(0, 45);   // Quit
  terminal.push_click(0, 3);    // Datei
  terminal.push_click(5, 5);    // Über: inactive, nothing happens
  terminal.push_click(2, 5);    // Sicherheitskopien
  terminal.push_click(10, 10, 2);
  terminal.push_click(10, 10, 2);
  auto menu = build();
  EXPECT_EQ(menu.run(), -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"G", "Q", "S"}));
}

TEST_F(Menu, AnItemWithoutAFunctionEndsTheMenuWithItsTag) {
  kit::MenuBuilder menu(desk);
  menu.begin({.top = 5, .left = 5, .bottom = 9, .right = 20}, Box::single, kit::Colors::same(0x30));
  menu.item({.text = " Eins ", .hot_letter = 'E', .tag = 7});
  menu.item({.row = 1, .text = " Zwei ", .hot_letter = 'Z', .tag = 8});
  menu.end(MenuKind::pull_down, {.initial_tag = 7, .bar_width = 13, .text_offset = 1}, kColors);
  terminal.push_keys({keys::kDown, keys::kEnter});
  EXPECT_EQ(menu.run(), 8);
  EXPECT_FALSE(kit::active_window(desk));
}

// Each block takes a fresh builder. An item before begin is reported at once; the other mistakes
// are checked after run, which returns -1 for them.
TEST_F(Menu, BuildingMistakesAreKitErrors) {
  {
    kit::MenuBuilder menu(desk);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), kit::Error::no_menu);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.begin({.top = 0, .left = 0, .bottom = 0, .right = 49}, Box::none, kit::Colors::same(0x30))
        .item({.col = 1, .text = " A ", .hot_letter = 'A', .tag = 1});
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), kit::Error::no_menu_end);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.item({.col = 1, .text = " A ", .hot_letter = 'A', .tag = 1});
    EXPECT_EQ(desk.last_error(), kit::Error::no_menu_start);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.begin({.top = 0, .left = 0, .bottom = 0, .right = 49}, Box::none, kit::Colors::same(0x30))
        .end(MenuKind::bar, {.initial_tag = 1, .bar_width = 11}, kColors);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), kit::Error::no_menu_items);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.begin({.top = 0, .left = 0, .bottom = 0, .right = 49}, Box::none, kit::Colors::same(0x30))
        .item({.col = 1, .text = " A ", .hot_letter = 'A', .tag = 1, .flags = kItemInactive});
    menu.end(MenuKind::bar, {.initial_tag = 1, .bar_width = 11}, kColors);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), kit::Error::no_selectable_items);
  }
}

}  // namespace
