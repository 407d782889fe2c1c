// Terminal bytes as the terminals send them, and the PC key codes the programs must see.

#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::DecodedInput;
using platform::KeyDecoder;
using platform::MouseChange;
namespace keys = platform::keys;

// Decodes everything in bytes as one burst of input that is complete.
std::vector<DecodedInput> decode_all(const KeyDecoder& decoder, std::string bytes) {
  std::vector<DecodedInput> events;
  while (!bytes.empty()) {
    // False tells the decoder that nothing more will come, so it has to settle an unfinished
    // sequence instead of answering nullopt.
    auto event = decoder.decode(bytes, false);
    // An event of length 0 would leave bytes as it is and the loop would never end, so the test is
    // failed here and the events so far are returned.
    if (!event || event->length == 0) {
      ADD_FAILURE() << "no progress";
      break;
    }
    events.push_back(*event);
    bytes.erase(0, event->length);
  }
  return events;
}

// Leaves out mouse and ignored events. Tests that compare through it therefore don't depend on how
// many events the discarded bytes were split into.
std::vector<keys::Key> keys_of(const std::vector<DecodedInput>& events) {
  std::vector<keys::Key> out;
  for (const auto& e : events) {
    if (e.kind == DecodedInput::Kind::key) out.push_back(e.key);
  }
  return out;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  // The high byte is the PC scan code and the low byte the character: a is 0x1E61 and Ctrl+A
  // 0x1E01, the same key with another character. Keys without a character have 0 in the low byte,
  // as Shift+F1 with 0x5400; umlauts carry just their code page 437 byte.
  keys::Key key;
};

TEST(KeyDecoder, SequencesOfXtermTmuxAndTheConsoleBecomePcKeys) {
  // The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4, so 2 is Shift, 3 is Alt and 5 is
  // Ctrl. The form ending in u gives the key code before the modifier, as in 13;5, while
  // modifyOtherKeys gives it after, as in 27;5;13.
  const KeyCase cases[] = {
      {"Enter", "\r", keys::kEnter},
      {"Ctrl+J stands for Ctrl+Enter", "\n", keys::kCtrlEnter},
      {"Ctrl+Enter, extended keys", "\x1b[13;5u", keys::kCtrlEnter},
      {"Ctrl+Enter, modifyOtherKeys", "\x1b[27;5;13~", keys::kCtrlEnter},
      {"Shift+Tab, modifyOtherKeys", "\x1b[27;2;9~", keys::kShiftTab},
      {"Ctrl+V, extended keys", "\x1b[118;5u", keys::ctrl('v')},
      {"Alt+k, extended keys", "\x1b[107;3u", keys::alt('k')},
      {"Esc", "\x1b", keys::kEsc},
      {"Tab", "\t", keys::kTab},
      {"Shift+Tab", "\x1b[Z", keys::kShiftTab},
      {"Backspace", "\x7f", keys::kBackspace},
      {"Ctrl+H", "\x08", keys::kBackspace},
      {"Ctrl+V", "\x16", keys::ctrl('v')},
      {"Ctrl+A", "\x01", 0x1E01},
      {"a", "a", 0x1E61},
      {"K", "K", 0x254B},
      {"digit", "7", 0x0037},
      {"Alt+k", "\x1bk", keys::alt('k')},
      {"Alt+X", "\x1bX", keys::alt('x')},
      {"Alt+1", "\x1b\x31", 0x7800},
      {"F1 (SS3)", "\x1bOP", keys::kF1},
      {"F4 (SS3)", "\x1bOS", keys::function_key(4)},
      {"F1 (rxvt)", "\x1b[11~", keys::kF1},
      {"F5", "\x1b[15~", keys::function_key(5)},
      {"F6", "\x1b[17~", keys::function_key(6)},
      {"F9", "\x1b[20~", keys::kF9},
      {"F10", "\x1b[21~", keys::kF10},
      {"Shift+F1", "\x1b[1;2P", 0x5400},
      {"Alt+F4", "\x1b[1;3S", 0x6B00},
      {"Ctrl+F10", "\x1b[21;5~", 0x6700},
      {"F1 (Linux console)", "\x1b[[A", keys::kF1},
      {"Up", "\x1b[A", keys::kUp},
      {"Down (application mode)", "\x1bOB", keys::kDown},
      {"keypad 0 (application keypad)", "\x1bOp", 0x0030},
      {"keypad 9 (application keypad)", "\x1bOy", 0x0039},
      {"keypad . (application keypad)", "\x1bOn", 0x002E},
      {"keypad + (application keypad)", "\x1bOk", 0x002B},
      {"keypad - (application keypad)", "\x1bOm", 0x002D},
      {"keypad * (application keypad)", "\x1bOj", 0x002A},
      {"keypad / (application keypad)", "\x1bOo", 0x002F},
      {"keypad Enter (application keypad)", "\x1bOM", keys::kEnter},
      {"Left", "\x1b[D", keys::kLeft},
      {"Right", "\x1b[C", keys::kRight},
      {"Ctrl+Left", "\x1b[1;5D", 0x7300},
      {"Home (tmux)", "\x1b[1~", keys::kHome},
      {"End (tmux)", "\x1b[4~", keys::kEnd},
      {"Home (xterm)", "\x1b[H", keys::kHome},
      {"End (xterm)", "\x1b[F", keys::kEnd},
      {"Home (xterm application mode)", "\x1bOH", keys::kHome},
      {"End (xterm application mode)", "\x1bOF", keys::kEnd},
      {"Home (rxvt)", "\x1b[7~", keys::kHome},
      {"Ctrl+Home", "\x1b[1;5H", keys::kCtrlHome},
      {"Ctrl+End", "\x1b[1;5F", keys::kCtrlEnd},
      {"PgUp", "\x1b[5~", keys::kPgUp},
      {"PgDn", "\x1b[6~", keys::kPgDn},
      {"Ctrl+PgUp", "\x1b[5;5~", keys::kCtrlPgUp},
      {"Ctrl+PgDn", "\x1b[6;5~", keys::kCtrlPgDn},
      {"Insert", "\x1b[2~", keys::kInsert},
      {"Delete", "\x1b[3~", keys::kDelete},
      {"ä", "\xc3\xa4", 0x0084},
      {"ö", "\xc3\xb6", 0x0094},
      {"ü", "\xc3\xbc", 0x0081},
      {"ß", "\xc3\x9f", 0x00E1},
      {"Ä", "\xc3\x84", 0x008E},
      {"Ö", "\xc3\x96", 0x0099},
      {"Ü", "\xc3\x9c", 0x009A},
  };
  for (const auto& c : cases) {
    // Comparing the whole list also catches a sequence that falls apart, for example into Esc
    // followed by typed characters.
    EXPECT_EQ(keys_of(decode_all(KeyDecoder{}, c.bytes)), std::vector<keys::Key>{c.key}) << c.name;
  }
}

TEST(KeyDecoder, CharactersWithoutAPcKeyAreDropped) {
  const std::string cases[] = {
      // clang-format off
      "\xe2\x82\xac",      // € is not in code page 437
      "\xe2\x98\xba",      // ☺ is the glyph of byte 1: typing it must not act as Ctrl+A
      "\xf0\x9f\x98\x80",  // emoji
      "\x1b[?1;2c",        // a terminal's answer to a query
      "\x1b[99~",          // unknown key
      "\x1b[<64;5;5M",     // wheel
      // clang-format on
  };
  // The bytes must still be consumed, since decode_all fails the test when an event makes no
  // progress.
  for (const auto& bytes : cases) EXPECT_TRUE(keys_of(decode_all(KeyDecoder{}, bytes)).empty()) << bytes;
}

TEST(KeyDecoder, SeveralKeysInOneReadComeOneByOne) {
  // The 11 bytes split into lengths 1, 3, 2, 2, 1, 1 and 1. An Esc followed by another Esc is two
  // presses of the key, not an Alt combination.
  EXPECT_EQ(keys_of(decode_all(KeyDecoder{}, "a\x1b[A\xc3\xa4\x1bk\r\x1b\x1b")),
            (std::vector<keys::Key>{0x1E61, keys::kUp, 0x0084, keys::alt('k'), keys::kEnter, keys::kEsc, keys::kEsc}));
}

TEST(KeyDecoder, TheBeginningOfASequenceWaitsForMoreUnlessNothingMoreComes) {
  const KeyDecoder decoder;
  // Each entry stops short of a complete input: \xe2\x82 lacks the third byte of its character,
  // and the last entry has two of the three bytes that follow ESC [ M.
  for (std::string partial :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x82", "\x1b[<0;10", "\x1b[M !"}) {
    EXPECT_EQ(decoder.decode(partial, true), std::nullopt) << partial;
    const auto settled = decoder.decode(partial, false);
    ASSERT_TRUE(settled.has_value()) << partial;
    // The settled event must cover the whole fragment, or the rest of a cut sequence would come
    // out as typed characters.
    EXPECT_EQ(settled->length, partial.size()) << partial;
  }
  // Settling can still give a key: ESC alone is Esc and ESC O is Alt+O. ESC [ is dropped, not
  // taken for Alt+[.
  EXPECT_EQ(decoder.decode("\x1b", false)->key, keys::kEsc);
  EXPECT_EQ(decoder.decode("\x1bO", false)->key, keys::alt('o'));
  EXPECT_EQ(decoder.decode("\x1b[", false)->kind, DecodedInput::Kind::ignored);
}

TEST(KeyDecoder, ASequenceBrokenOffByAnotherLosesOnlyItsOwnBytes) {
  // The second ESC ends the unfinished sequence but isn't part of it. If it were swallowed too, [
  // and B would be left over as typed characters.
  EXPECT_EQ(keys_of(decode_all(KeyDecoder{}, "\x1b[1\x1b[B")), std::vector<keys::Key>{keys::kDown});
}

TEST(KeyDecoder, SequencesOfTheTerminalDescriptionComeFirst) {
  KeyDecoder decoder;
  decoder.add_sequence("\x1b[11^", keys::kF1);
  decoder.add_sequence("\x1b[A", keys::kF10);  // a contrived description, to see the precedence
  // ESC [ A is Up without a description; the added sequence overrides that for this decoder.
  EXPECT_EQ(keys_of(decode_all(decoder, "\x1b[11^\x1b[A")), (std::vector<keys::Key>{keys::kF1, keys::kF10}));
  EXPECT_EQ(decoder.decode("\x1b[11", true), std::nullopt);
}

TEST(KeyDecoder, ASequenceThatBeginsALongerOneWaitsForTheRest) {
  KeyDecoder decoder;
  decoder.add_sequence("\x1b[", keys::kF9);
  decoder.add_sequence("\x1b[[A", keys::kF1);
  // ESC [ already matches F9, but the F1 sequence could still follow, so the decoder must not
  // decide yet.
  EXPECT_EQ(decoder.decode("\x1b[", true), std::nullopt);
  EXPECT_EQ(decoder.decode("\x1b[[", true), std::nullopt);
  EXPECT_EQ(keys_of(decode_all(decoder, "\x1b[[A")), (std::vector<keys::Key>{keys::kF1}));
  // The x rules out the longer sequence. The decoder falls back to the shorter match, uses up its
  // two bytes and leaves x to be decoded by itself.
  EXPECT_EQ(keys_of(decode_all(decoder, "\x1b[x")), (std::vector<keys::Key>{keys::kF9, keys::from_char('x')}));
  // With no more input to come the short match stands, where a decoder without added sequences
  // ignores the same bytes.
  EXPECT_EQ(decoder.decode("\x1b[", false)->key, keys::kF9);
}

struct MouseCase {
  const char* name;
  std::string bytes;
  // Row, column, button, pressed, and whether it was a drag. Row and column count from 0, while
  // the reports count from 1 and name the column first: 11;6 becomes row 5, column 10. Left is 1,
  // right 2 and middle 4.
  MouseChange change;
};

TEST(KeyDecoder, MouseReportsInBothFormatsGiveCellAndButton) {
  // In the SGR format 32 marks movement and 16 Ctrl, and neither changes the button. X10 sends
  // each value as a byte with 32 added: + is 43, so column 11, and \xe8 is 232, so column 200,
  // which becomes 199. Its release code 3 (#) doesn't tell which button, hence button 0.
  const MouseCase cases[] = {
      {"SGR left press", "\x1b[<0;11;6M", {5, 10, 1, true, false}},
      {"SGR left release", "\x1b[<0;11;6m", {5, 10, 1, false, false}},
      {"SGR right press", "\x1b[<2;80;25M", {24, 79, 2, true, false}},
      {"SGR middle press", "\x1b[<1;1;1M", {0, 0, 4, true, false}},
      {"SGR drag with left held", "\x1b[<32;12;6M", {5, 11, 1, true, true}},
      {"SGR press with Ctrl", "\x1b[<16;3;4M", {3, 2, 1, true, false}},
      {"X10 left press", "\x1b[M +&", {5, 10, 1, true, false}},
      {"X10 right press", "\x1b[M\"!!", {0, 0, 2, true, false}},
      {"X10 release", "\x1b[M#+&", {5, 10, 0, false, false}},
      {"X10 column 200", "\x1b[M \xe8!", {0, 199, 1, true, false}},
  };
  for (const auto& c : cases) {
    // True here, because a complete report must be delivered at once even when more bytes could
    // follow.
    const auto event = KeyDecoder{}.decode(c.bytes, true);
    ASSERT_TRUE(event.has_value()) << c.name;
    EXPECT_EQ(event->kind, DecodedInput::Kind::mouse) << c.name;
    EXPECT_EQ(event->mouse, c.change) << c.name;
    EXPECT_EQ(event->length, c.bytes.size()) << c.name;
  }
}

TEST(KeyDecoder, PressAndReleaseInOneReadAreTwoEvents) {
  // The first event must end at its M, or it would take bytes of the release with it.
  const auto events = decode_all(KeyDecoder{}, "\x1b[<0;11;6M\x1b[<0;11;6m");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].mouse.pressed);
  EXPECT_FALSE(events[1].mouse.pressed);
}

// Whatever arrives, every call makes progress within the bytes it was given, and input that
// trickles in byte by byte decodes as it does in one piece.
TEST(KeyDecoder, AnyBytesDecodeTheSameWholeOrInPieces) {
  // The fixed seed gives the same inputs on every run, so a failing one can be repeated.
  std::mt19937 random(1995);
  // Fragments of real sequences, along with stray and incomplete UTF-8 bytes, so that random
  // strings often begin a sequence and then break it off.
  const std::string pieces[] = {"\x1b", "[",    "O",    "<",    "M", "m",  ";",    "1", "5",    "~",    "u", "A",
                                "\xc3", "\xa4", "\xe2", "\x82", "k", "\r", "\x7f", " ", "\xff", "\x80", "[", "2"};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) bytes += pieces[random() % std::size(pieces)];
    const KeyDecoder decoder;
    const auto whole = decode_all(decoder, bytes);

    std::vector<DecodedInput> trickled;
    std::string buffer;
    for (char c : bytes) {
      buffer += c;
      // Nullopt ends the inner loop and keeps the buffer for the next byte. Settling ESC too early
      // would turn a trickled ESC [ A into three keys, where the whole input gives Up.
      while (auto event = decoder.decode(buffer, true)) {
        ASSERT_GE(event->length, 1u);
        ASSERT_LE(event->length, buffer.size());
        trickled.push_back(*event);
        buffer.erase(0, event->length);
      }
    }
    // What is still waiting after the last byte is settled as in decode_all; otherwise a final ESC
    // would be missing from the trickled keys.
    while (!buffer.empty()) {
      auto event = decoder.decode(buffer, false);
      ASSERT_TRUE(event.has_value());
      ASSERT_GE(event->length, 1u);
      trickled.push_back(*event);
      buffer.erase(0, event->length);
    }
    EXPECT_EQ(keys_of(trickled), keys_of(whole)) << testing::PrintToString(bytes);
  }
}

}  // namespace
