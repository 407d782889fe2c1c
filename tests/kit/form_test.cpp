#include "kit/form.hpp"

#include <gtest/gtest.h>

#include "kit/keywait.hpp"
#include "kit/print.hpp"
#include "kit/window.hpp"
#include "tests/kit/kit_fixture.hpp"
#include "tests/support/screen_expect.hpp"

namespace {

namespace keys = platform::keys;
using kit::Start;
using testsupport::ScreenAttrsAre;
using testsupport::ScreenRowsAre;

// Quoted points are drawn but not stored, so the date takes eight cells on the screen and six
// characters in its buffer: 150395 shows as 15.03.95. A set in angle brackets limits one position,
// here the tens of day and month.
constexpr const char* kDate = "<0123>#'.'<01>#'.'##";
constexpr const char* kTime = "<012>#':'<012345>#";
const std::string kText = std::string(33, '?') + "\n" + std::string(33, '?');

// The appointment entry's window and form: date, time and a two-row text field.
class Form : public kittest::KitTest {
 protected:
  // Buffer sizes match the stored lengths of the pictures; the text has 2 * 33 = 66 because the
  // line break takes no character.
  std::string date = std::string(6, ' ');
  std::string time = std::string(4, ' ');
  std::string text = std::string(66, ' ');

  void SetUp() override {
    // The frame takes one cell, so window row 2, column 14 is screen row 11 + 1 + 2 = 14, column
    // 15. The screen positions in the tests depend on this.
    ASSERT_TRUE(kit::open_window(desk, {.top = 11, .left = 0, .bottom = 23, .right = 49}, kit::Box::double_line,
                                 kit::Colors::same(0x70)));
    kit::print_at(desk, 2, 2, 0x70, "Datum:");
    kit::print_at(desk, 4, 2, 0x70, "Uhrzeit:");
    kit::print_at(desk, 6, 2, 0x70, "Eintragung:");
  }

  // Builds a new form on each call, so only the buffers and the desk carry over between runs. The
  // text field has tag 0, which makes 0 a successful end; leaving with Esc gives -1.
  int run(Start start = Start::empty, kit::KeyFunction function = {}) {
    kit::Form form(desk, 0x1F, 0x1F);
    form.field(2, 14, date, kDate, 1, start).hot_key(keys::alt('d'));
    form.field(4, 14, time, kTime, 2, start).hot_key(keys::alt('u'));
    form.field(6, 14, text, kText, 0, start).hot_key(keys::alt('e'));
    if (function) form.key_function(std::move(function));
    return form.run();
  }

  // The 33 characters of a text-field row.
  std::string text_row(int row) const {
    std::string chars;
    for (int c = 15; c < 48; ++c) chars += static_cast<char>(desk.screen().at(row, c).ch);
    return chars;
  }
};

TEST_F(Form, FieldsFillInTurnAndEnterInTheLastCompletes) {
  terminal.push_text("150395\r1400\rZahnarzt Dr. M\xC3\xBCller\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(date, "150395");
  EXPECT_EQ(time, "1400");
  EXPECT_EQ(text, "Zahnarzt Dr. M\x81ller" + std::string(47, ' '));
  EXPECT_TRUE(ScreenRowsAre(
      desk.screen(), 14,
      {
          // clang-format off
                                "║  Datum:      15.03.95                          ║",
                                "║                                                ║",
                                "║  Uhrzeit:    14:00                             ║",
                                "║                                                ║",
                                "║  Eintragung: Zahnarzt Dr. Müller               ║",
                                "║                                                ║",
          // clang-format on
      }));
  // Fifteen cells of window colour (frame plus 14 columns), then eight of field colour: six digits
  // and the two points.
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 14, {"777777777777777FFFFFFFF7777"}, {{'7', 0x70}, {'F', 0x1F}}));
}

TEST_F(Form, EmptyFieldsShowTheirLiteralsInTheFieldColour) {
  terminal.push_key(keys::kEsc);
  run();
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 14, {"║  Datum:        .  .                            ║"}));
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 14, {"777777777777777FFFFFFFF7777"}, {{'7', 0x70}, {'F', 0x1F}}));
  EXPECT_TRUE(ScreenAttrsAre(desk.screen(), 19, {std::string(15, '7') + std::string(33, 'F') + "7"},
                             {{'7', 0x70}, {'F', 0x1F}}));
}

TEST_F(Form, EscGivesMinusOneAndLeavesEveryBufferAsItWas) {
  date = "010195";
  terminal.push_text("3112\r09");
  terminal.push_key(keys::kEsc);
  EXPECT_EQ(run(Start::from_buffer), -1);
  EXPECT_EQ(desk.last_error(), kit::Error::escape);
  EXPECT_EQ(date, "010195");
  EXPECT_EQ(time, "    ");
}

TEST_F(Form, CtrlEnterCompletesWithTheCurrentFieldsTag) {
  struct Case {
    std::vector<keys::Key> keys;
    int tag;
  };
  // Movement wraps around: Shift-Tab from the date reaches the text (0), and Up twice goes date,
  // text, time (2). Enter completes the form just from the last field, whereas Ctrl-Enter does so
  // from wherever the cursor stands.
  const Case cases[] = {
      {{'1', keys::kCtrlEnter}, 1},
      {{keys::kEnter, '2', keys::kCtrlEnter}, 2},
      {{keys::kTab, keys::kTab, keys::kCtrlEnter}, 0},
      {{keys::kShiftTab, keys::kCtrlEnter}, 0},
      {{keys::kUp, keys::kUp, keys::kCtrlEnter}, 2},
      {{keys::kDown, keys::kDown, keys::kEnter}, 0},
  };
  for (const Case& c : cases) {
    for (auto key : c.keys) terminal.push_key(key);
    EXPECT_EQ(run(), c.tag) << c.keys.size();
    // Keys left over here would be read by the next case's run.
    EXPECT_TRUE(terminal.script_done());
  }
}

TEST_F(Form, FieldHotKeysJumpAndGoBeforeTheGlobalHotKeys) {
  int shell = 0;
  kit::bind_hot_key(desk, keys::alt('e'), [&] { ++shell; });
  terminal.push_key(keys::alt('e'));
  terminal.push_text("Text");
  terminal.push_key(keys::alt('d'));
  terminal.push_text("24");
  terminal.push_key(keys::alt('u'));
  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(shell, 0);
  EXPECT_EQ(date, "24    ");
  EXPECT_EQ(time, "    ");
  EXPECT_EQ(text.substr(0, 5), "Text ");
  // With the form gone, the same key reaches the global binding, and get_key goes on to the next
  // key.
  terminal.push_keys({keys::alt('e'), 'x'});
  EXPECT_EQ(kit::get_key(desk), 'x');
  EXPECT_EQ(shell, 1);
}

TEST_F(Form, PicturesRefuseWhatTheyDoNotTake) {
  // 4 refused by <0123>, x by #, 2 by <01>; ä and ß are text characters.
  terminal.push_text("4x1x5x2x0x7x9x9\r3x2x3x5x5\r\xC3\xA4\xC3\x9F");
  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(date, "150799");
  EXPECT_EQ(time, "2355");
  EXPECT_EQ(text.substr(0, 3), "\x84\xE1 ");
  // One bell per refused key: in the date 4, 2 and seven x make 9, in the time 3 and four x make
  // 5.
  EXPECT_EQ(terminal.bells(), 14);
}

TEST_F(Form, TheLineBreakContinuesTheFieldInTheNextRow) {
  terminal.push_keys({keys::kTab, keys::kTab});
  terminal.push_text(std::string(33, 'a') + "bc");
  terminal.push_key(keys::kEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text, std::string(33, 'a') + "bc" + std::string(31, ' '));
  EXPECT_EQ(text_row(18), std::string(33, 'a'));
  EXPECT_EQ(text_row(19), "bc" + std::string(31, ' '));
}

TEST_F(Form, EditingKeysInsideAField) {
  struct Case {
    std::string typed;
    std::vector<keys::Key> edit;
    std::string then;
    std::string result;
  };
  // Typing overwrites until Insert is pressed, and pressing it twice returns to overwriting. The
  // third case ends in insert mode, yet the fourth gives aXYdef, so the mode must not outlast a
  // run. End goes behind the last typed character, and Backspace or Left at the start of the field
  // does nothing.
  const Case cases[] = {
      {"abcdef", {keys::kHome, keys::kDelete}, "", "bcdef"},
      {"abcdef", {keys::kBackspace, keys::kBackspace}, "", "abcd"},
      {"abcdef", {keys::kHome, keys::kRight, keys::kInsert}, "XY", "aXYbcdef"},
      {"abcdef", {keys::kHome, keys::kRight, keys::kInsert, keys::kInsert}, "XY", "aXYdef"},
      {"abcdef", {keys::kHome, keys::kEnd}, "g", "abcdefg"},
      {"abcdef", {keys::kLeft, keys::kLeft, keys::kBackspace}, "", "abcef"},
      {"abc", {keys::kHome, keys::kBackspace, keys::kLeft}, "z", "zbc"},
  };
  for (const Case& c : cases) {
    text = std::string(66, ' ');
    terminal.push_key(keys::alt('e'));
    terminal.push_text(c.typed);
    for (auto key : c.edit) terminal.push_key(key);
    terminal.push_text(c.then);
    terminal.push_key(keys::kCtrlEnter);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(text, c.result + std::string(66 - c.result.size(), ' ')) << c.typed << " " << c.edit.size();
  }
  EXPECT_EQ(desk.screen().cursor().start_line, 6);
}

TEST_F(Form, DeleteInADateMovesTheDigitsAndBlanksWhatAPositionRefuses) {
  // After the first digit of 150395 goes, 50395 moves left: 5 does not fit <0123> and 3 does not
  // fit <01>, so both turn blank while 0, 9 and 5 stay. In 110195 each moved digit fits.
  for (const auto& [typed, result] : {std::pair{"110195", "10195 "}, std::pair{"150395", " 0 95 "}}) {
    terminal.push_text(typed);
    terminal.push_keys({keys::kHome, keys::kDelete, keys::kCtrlEnter});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(date, result);
  }
}

TEST_F(Form, StartFromTheBufferOrEmptyAndUnchangedFieldsKeepTheirBuffers) {
  date = "311295";
  time = "0930";
  terminal.push_keys({keys::kTab});
  terminal.push_text("1");
  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(Start::from_buffer), 2);
  EXPECT_EQ(date, "311295");
  EXPECT_EQ(time, "1930");
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 14, {"║  Datum:      31.12.95                          ║"}));

  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(Start::empty), 1);
  // The field was shown empty but not edited, so its old buffer survives completion.
  EXPECT_EQ(date, "311295");
  EXPECT_TRUE(ScreenRowsAre(desk.screen(), 14, {"║  Datum:        .  .                            ║"}));
}

// A remembered value goes at the first typed character; a key that moves or deletes keeps it.
TEST_F(Form, ARememberedValueIsReplacedByTypingOrKeptByAnEditingKey) {
  struct Case {
    const char* what;
    std::vector<keys::Key> first;
    std::string typed;
    std::string result;
  };
  const Case cases[] = {
      {"typed over", {}, "\xC3\xA4rzte", "\x84rzte"},
      {"End", {keys::kEnd}, "e", "zahnarzte"},
      {"Home", {keys::kHome}, "Z", "Zahnarzt"},
      {"Right", {keys::kRight}, "A", "zAhnarzt"},
      {"Down", {keys::kDown, keys::kUp}, "Z", "Zahnarzt"},
      {"Delete", {keys::kHome, keys::kDelete}, "", "ahnarzt"},
      {"Backspace", {keys::kBackspace}, "Z", "Zahnarzt"},
      {"Insert decides nothing", {keys::kInsert}, "x", "x"},
      {"a click", {kit::kMouseClick}, "-", "zahna-zt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text = "zahnarzt" + std::string(58, ' ');
    terminal.push_key(keys::alt('e'));
    for (auto key : c.first) {
      if (key == kit::kMouseClick) terminal.push_click(18, 20);
      else terminal.push_key(key);
    }
    terminal.push_text(c.typed);
    terminal.push_key(keys::kCtrlEnter);
    EXPECT_EQ(run(Start::remembered), 0);
    EXPECT_EQ(text, c.result + std::string(66 - c.result.size(), ' '));
  }
}

// A character the picture refuses rings and leaves the value, still to be replaced.
TEST_F(Form, ARefusedCharacterLeavesTheRememberedValue) {
  date = "311295";
  terminal.push_text("41");
  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(Start::remembered), 1);
  EXPECT_EQ(date, "1     ");
  EXPECT_EQ(terminal.bells(), 1);
}

TEST_F(Form, AClickPutsTheCursorIntoAField) {
  // Column 18 is the field's start at 15 plus two hour digits and the colon, so typing begins at
  // the third stored character.
  terminal.push_click(16, 18);  // the minutes of the time field
  terminal.push_text("45");
  terminal.push_click(1, 1);  // outside every field: nothing happens
  terminal.push_key(keys::kCtrlEnter);
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(time, "  45");
}

TEST_F(Form, TheKeyFunctionSuppliesTheKeys) {
  terminal.push_text("0102");
  terminal.push_key(keys::kF10);
  int calls = 0;
  EXPECT_EQ(run(Start::empty,
                [&calls](kit::Desk& d) {
                  ++calls;
                  const auto key = kit::get_key(d);
                  return key == keys::kF10 ? keys::kCtrlEnter : key;
                }),
            1);
  // Four digits and F10, which the function turns into Ctrl-Enter.
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(date, "0102  ");
}

TEST_F(Form, FailuresWithoutFieldsOrWithABadPicture) {
  std::string buffer;
  EXPECT_EQ(kit::Form(desk, 7, 7).run(), -1);
  EXPECT_EQ(desk.last_error(), kit::Error::no_fields);
  kit::Form bad(desk, 7, 7);
  // The unclosed set is reported by run, not by this call.
  bad.field(0, 0, buffer, "<01", 1);
  EXPECT_EQ(bad.run(), -1);
  EXPECT_EQ(desk.last_error(), kit::Error::invalid_format);
}

TEST_F(Form, ReadTextFieldGivesExactlyTheTypedCharacters) {
  kit::move_cursor(desk, 4, 40);
  std::string printer = "LPT1";
  terminal.push_text("lpt2\r");
  EXPECT_EQ(kit::read_text_field(desk, std::string(30, '*'), printer), 0);
  EXPECT_EQ(printer, "lpt2");
  terminal.push_text("66");
  terminal.push_key(keys::kEsc);
  EXPECT_EQ(kit::read_text_field(desk, "##", printer), 1);
  EXPECT_EQ(printer, "lpt2");
  terminal.push_text("\r");
  // Enter alone empties the buffer here, unlike an untouched form field, and the result is cut to
  // what was typed instead of padded. Esc gives 1 and keeps the old text.
  EXPECT_EQ(kit::read_text_field(desk, "###", printer), 0);
  EXPECT_EQ(printer, "");
}

}  // namespace
