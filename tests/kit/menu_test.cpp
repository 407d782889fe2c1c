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
  int help_seen = -1;

  kit::MenuBuilder build() {
    kit::define_help(desk, "no-such-file", keys::kF1, {});
    kit::MenuBuilder menu(desk);
    auto record = [this](std::string what) {
      return [this, what] {
        chosen.push_back(what);
        help_seen = kit::current_help(desk);
      };
    };
    menu.begin(0, 0, 0, 49, Box::none, 0x30, 0x30);
    menu.item(0, 1, " Datei ", 'D', 1, kItemPullDown);
    menu.begin(1, 0, 6, 30, Box::single, 0x30, 0x30, [this] { kit::window_line(desk, 1, 0, 30, Box::single, 0x30); });
    menu.item(0, 0, " Sicherheitskopien anlegen ", 'S', 10, 0, record("S"), 0, 11);
    menu.item(2, 0, " Drucken                   ", 'D', 13, 0, record("D"), 0, 14);
    menu.item(3, 0, " \x9A" "ber KALMERIX             ", 'b', 15, kItemInactive, record("b"));
    menu.end(MenuKind::pull_down, 10, 13, 1, kColors);
    menu.item(0, 26, " L\x94schen ", 'c', 4, kItemPullDown);
    menu.begin(1, 25, 5, 42, Box::single, 0x30, 0x30);
    menu.item(0, 0, " Alte Termine ", 'A', 30, 0, record("A"), 0, 41);
    menu.item(1, 0, " Einen Termin ", 'E', 31, 0, record("E"), 0, 42);
    menu.item(2, 0, " Geburtstag   ", 'G', 32, 0, record("G"), 0, 43);
    menu.end(MenuKind::pull_down, 30, 13, 1, kColors);
    menu.item(0, 44, " Quit ", 'Q', 6, 0, record("Q"), 0, 61);
    menu.end(MenuKind::bar, 1, 11, 0, kColors);
    return menu;
  }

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
  EXPECT_EQ(desk.last_error(), 1);
  EXPECT_TRUE(ScreenRowsAre(seen, 0,
                            {
                                "  Datei " + std::string(18, ' ') + " Löschen " + std::string(9, ' ') + " Quit ",
                                "┌─────────────────────────────┐",
                                "│  Sicherheitskopien anlegen  │",
                                "├─────────────────────────────┤",
                                "│  Drucken                    │",
                                "│  Über KALMERIX              │",
                                "└─────────────────────────────┘",
                                "",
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
  EXPECT_TRUE(desk.windows().empty());
}

TEST_F(Menu, LeftAndRightMoveAcrossThePullDownsAndPassTheInactiveItem) {
  EXPECT_EQ(run({keys::kEnter, keys::kRight, keys::kDown, keys::kEnter,  // Löschen: Einen Termin
                 keys::kLeft, keys::kDown, keys::kDown, keys::kEnter,    // Datei: past Über to Sicherheitskopien
                 keys::kRight, keys::kRight, keys::kEnter,               // over Löschen to Quit
                 keys::kRight, keys::kUp, keys::kEnter,                  // round to Datei: Drucken
                 keys::kEsc, keys::kEsc}),
            -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"E", "S", "Q", "D"}));
}

TEST_F(Menu, HotLettersChooseCaseFreeAndTheMenuGoesOnAfterTheFunction) {
  EXPECT_EQ(run({'c', 'g', 'G', 'a', keys::kEsc, 'd', 'b', 'd', keys::kEsc, 'q', keys::kEsc}), -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"G", "G", "A", "D", "Q"}));
}

TEST_F(Menu, EscInAPullDownOnlyClosesIt) {
  EXPECT_EQ(run({keys::kDown, keys::kEsc, keys::kRight, keys::kEnter, keys::kEnter, keys::kEsc, keys::kEsc}), -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"A"}));
}

TEST_F(Menu, HotKeysRunInsideAPullDownAndItReturnsToIt) {
  int quit_asked = 0;
  kit::bind_hot_key(desk, keys::alt('x'), [&] {
    ++quit_asked;
    ASSERT_TRUE(kit::open_window(desk, 9, 20, 13, 51, Box::single, 0x70, 0x70));
    kit::wait_key(desk);
    kit::close_window(desk);
  });
  EXPECT_EQ(run({'c', keys::kDown, keys::alt('x'), 'n', keys::kEnter, keys::kEsc, keys::kEsc}), -1);
  EXPECT_EQ(quit_asked, 1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"E"}));
}

TEST_F(Menu, TheSelectedItemsHelpCategoryIsCurrentWhileItsFunctionRuns) {
  kit::define_help(desk, "no-such-file", keys::kF1, {});
  run({'c', 'e', keys::kEsc, keys::kEsc});
  EXPECT_EQ(help_seen, 42);
}

TEST_F(Menu, ClicksChooseItemsAndAClickElsewhereClosesThePullDown) {
  terminal.push_click(0, 30);  // Löschen
  terminal.push_click(4, 30);  // Geburtstag
  terminal.push_click(20, 70); // outside: closes the pull-down
  terminal.push_click(0, 45);  // Quit
  terminal.push_click(0, 3);   // Datei
  terminal.push_click(5, 5);   // Über: inactive, nothing happens
  terminal.push_click(2, 5);   // Sicherheitskopien
  terminal.push_click(10, 10, 2);
  terminal.push_click(10, 10, 2);
  auto menu = build();
  EXPECT_EQ(menu.run(), -1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"G", "Q", "S"}));
}

TEST_F(Menu, AnItemWithoutAFunctionEndsTheMenuWithItsTag) {
  kit::MenuBuilder menu(desk);
  menu.begin(5, 5, 9, 20, Box::single, 0x30, 0x30);
  menu.item(0, 0, " Eins ", 'E', 7, 0);
  menu.item(1, 0, " Zwei ", 'Z', 8, 0);
  menu.end(MenuKind::pull_down, 7, 13, 1, kColors);
  terminal.push_keys({keys::kDown, keys::kEnter});
  EXPECT_EQ(menu.run(), 8);
  EXPECT_TRUE(desk.windows().empty());
}

TEST_F(Menu, BuildingMistakesAreKitErrors) {
  {
    kit::MenuBuilder menu(desk);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), 16);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.begin(0, 0, 0, 49, Box::none, 0x30, 0x30).item(0, 1, " A ", 'A', 1, 0);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), 15);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.item(0, 1, " A ", 'A', 1, 0);
    EXPECT_EQ(desk.last_error(), 17);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.begin(0, 0, 0, 49, Box::none, 0x30, 0x30).end(MenuKind::bar, 1, 11, 0, kColors);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), 14);
  }
  {
    kit::MenuBuilder menu(desk);
    menu.begin(0, 0, 0, 49, Box::none, 0x30, 0x30).item(0, 1, " A ", 'A', 1, kItemInactive);
    menu.end(MenuKind::bar, 1, 11, 0, kColors);
    EXPECT_EQ(menu.run(), -1);
    EXPECT_EQ(desk.last_error(), 13);
  }
}

}  // namespace
