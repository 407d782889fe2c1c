/*
 * Checks picture parsing, field editing, help parsing, date forms and error texts, none of which
 * need a desk here. A picture becomes a list of slots, and the stored text has one character for
 * each slot that takes input. Some tests pin single results; the two random ones use fixed seeds,
 * so a failing round comes again, and check rules that must hold for whatever was generated.
 */
#include "kit/picture.hpp"

#include <gtest/gtest.h>

#include <random>

#include "kit/datetext.hpp"
#include "kit/error.hpp"
#include "kit/field_edit.hpp"
#include "kit/help_file.hpp"

namespace {

using Kind = kit::PictureSlot::Kind;

// The set, #, ? and * take input at slots 0, 1, 3 and 4, so four characters are stored; the dot,
// the line break and 'ab' fill the other four. Input 2 therefore sits in slot 3.
TEST(Picture, EveryKindAndWhatItTakes) {
  const auto picture = kit::parse_picture("<0123>#'.'?*\n'ab'");
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->slots.size(), 8u);
  EXPECT_EQ(picture->stored_length(), 4);
  EXPECT_EQ(picture->slot_of_input(2), 3);
  struct Case {
    int slot;
    std::uint8_t ch;
    bool taken;
  };
  // 0x84 and 0xE1 pass for ? like plain letters, and * takes ~ but not 0xB0. A literal refuses
  // even its own character.
  for (const Case& c : {Case{0, '3', true}, Case{0, '4', false}, Case{1, '9', true}, Case{1, 'x', false},
                        Case{3, 'x', true}, Case{3, 0x84, true}, Case{3, 0xE1, true}, Case{3, 0x1B, false},
                        Case{4, '~', true}, Case{4, 0xB0, false}, Case{2, '.', false}}) {
    EXPECT_EQ(kit::accepts(picture->slots[static_cast<std::size_t>(c.slot)], c.ch), c.taken)
        << c.slot << " " << int(c.ch);
  }
  EXPECT_EQ(picture->slots[2].kind, Kind::literal);
  EXPECT_EQ(picture->slots[5].kind, Kind::line_break);
  EXPECT_EQ(picture->slots[7].ch, 'b');
}

// Covers unclosed and empty sets and quotes, unknown signs, and a picture of literals alone, which
// would store nothing.
TEST(Picture, MalformedPicturesAreRefused) {
  for (const char* bad : {"", "<01", "<>", "'.", "''", "x", "'.'", "#'.'X"})
    EXPECT_FALSE(kit::parse_picture(bad)) << bad;
}

TEST(Picture, RandomPicturesAndEditsNeverBreakTheField) {
  std::mt19937 random(12345);
  const std::string alphabet = "#?*<>'\n01.:aZ\x84";
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 24, ' ');
    for (auto& ch : text) ch = alphabet[random() % alphabet.size()];
    const auto picture = kit::parse_picture(text);
    // Refused pictures are skipped; an accepted one must have room for at least one character.
    if (!picture) continue;
    ASSERT_GT(picture->stored_length(), 0);
    kit::FieldEdit edit(*picture, "");
    for (int step = 0; step < 40; ++step) {
      switch (random() % 10) {
        case 0: edit.left(); break;
        case 1: edit.right(); break;
        case 2: edit.backspace(); break;
        case 3: edit.del(); break;
        case 4: edit.end(); break;
        case 5: edit.up(); break;
        case 6: edit.down(); break;
        default: {
          const bool insert = random() % 2;
          // Asked before typing, because type may change the answer.
          const bool full = edit.full(insert);
          const std::string before = edit.text();
          const bool typed = edit.type(static_cast<std::uint8_t>(random() % 256), insert);
          if (full) {
            ASSERT_FALSE(typed);
          }
          if (!typed) {
            ASSERT_EQ(edit.text(), before);
          }
        }
      }
      ASSERT_EQ(edit.length(), picture->stored_length());
      ASSERT_GE(edit.pos(), 0);
      // The position may stand one past the last character.
      ASSERT_LE(edit.pos(), edit.length());
      for (int i = 0; i < edit.length(); ++i) {
        const auto ch = static_cast<std::uint8_t>(edit.text()[static_cast<std::size_t>(i)]);
        // Whatever the edit, each character must be blank or fit the slot it now stands in, also
        // after others were shifted.
        ASSERT_TRUE(ch == ' ' || kit::accepts(picture->slots[static_cast<std::size_t>(picture->slot_of_input(i))], ch));
      }
    }
  }
}

TEST(HelpFileFuzz, RandomBytesParseWithoutHarm) {
  std::mt19937 random(4711);
  const std::string alphabet = "@0123456789 ;~\r\n\x1A\x84x";
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 200, ' ');
    // About three bytes in four come from the alphabet above, which yields headings and tildes far
    // more often than plain noise would.
    for (auto& ch : text) ch = random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
    const auto file = kit::parse_help(text);
    for (const auto& topic : file.topics) {
      ASSERT_GE(topic.category, 1);
      ASSERT_LE(topic.category, 65535);
      for (const auto& line : topic.lines) {
        ASSERT_EQ(line.find('\n'), std::string::npos);
        // The call only has to return, even when the tildes do not pair.
        kit::emphasis_runs(line);
      }
    }
  }
}

// Form 1 puts the day first, forms 2 and 5 the month, and of these only 5 pads day and month to
// two digits. Form 3 gives an empty text.
TEST(DateText, TheFormsOfTheKit) {
  const platform::DateTime when{1992, 2, 5, 14, 5, 9, 0};
  EXPECT_EQ(kit::date_text(when, 1), "5 Feb 92");
  EXPECT_EQ(kit::date_text(when, 2), "2-5-92");
  EXPECT_EQ(kit::date_text(when, 5), "02/05/92");
  EXPECT_EQ(kit::date_text({2003, 12, 24, 0, 0, 0, 0}, 2), "12-24-03");
  EXPECT_EQ(kit::date_text(when, 3), "");
  EXPECT_EQ(kit::time_text(when, 1), "14:05:09");
  EXPECT_EQ(kit::time_text(when, 5), "14:05");
}

TEST(ErrorMessages, EachErrorHasItsMessageAndOtherNumbersNone) {
  EXPECT_EQ(kit::error_message(kit::Error::none), "No error");
  EXPECT_EQ(kit::error_message(kit::Error::memory), "Memory allocation error");
  EXPECT_EQ(kit::error_message(kit::Error::form_underflow), "Form-stack underflow");
  EXPECT_EQ(kit::error_message(static_cast<kit::Error>(30)), "Unknown error");
  EXPECT_EQ(kit::error_message(static_cast<kit::Error>(-1)), "Unknown error");
}

}  // namespace
