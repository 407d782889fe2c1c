// What of a file's text may reach a terminal: colours, and no other escape sequence or bell; in
// a line's text no control byte that moves the cursor or switches the character set either.

#include "platform/text/terminal_text.hpp"

#include <gtest/gtest.h>

namespace {

// A sequence is taken out from its ESC to its final byte or terminator, so no tail of it is left
// behind as text. A control byte breaks a CSI off: in the case with byte 1, the ESC, bracket and 3
// go, while the control byte and the m stay.
TEST(TerminalText, ColoursPassAndEveryOtherSequenceIsLeftOutWhole) {
  struct Case {
    std::string text;
    std::string written;
    const char* what;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: \x81
  // directly before ber would swallow the b and the e.
  const Case cases[] = {
      {"Zahnarzt \x81"
       "ber 10 min",
       "Zahnarzt \x81"
       "ber 10 min",
       "plain text and bytes from 128"},
      {"\x1b[1;33mgelb\x1b[0m \x1b[m", "\x1b[1;33mgelb\x1b[0m \x1b[m", "colours"},
      {"\x1b[38:2::255:0:0mrot", "\x1b[38:2::255:0:0mrot", "colour with sub-parameters"},
      {"a\x1b]52;c;ZWNobyBoaQ==\a b", "a b", "clipboard write ended by BEL"},
      {"a\x1b]0;Titel\x1b\\ b", "a b", "window title ended by ST"},
      {"a\x1b]0;Titel ohne Ende", "a", "unended string to the end of the text"},
      {"a\x1bP1$r\x1b\\b\x1b_x\x1b\\c\x1b^y\ad\x1bXz\a", "abcd", "DCS, APC, PM and SOS"},
      {"a\x1b[2Jb\x1b[?1049hc\x1b[6n", "abc", "CSI other than colour"},
      {"a\x1b[31;1Hb\x1b[1 qc", "abc", "CSI with another final byte or an intermediate"},
      {"a\x1b[31", "a", "CSI cut off at the end"},
      {"a\x1b[3\x01m", "a\x01m", "CSI ended by a control byte"},
      {"a\x1b"
       "cb\x1b(0c\x1b"
       "7d",
       "abcd", "reset, charset and cursor save"},
      {"a\x1b\x1b[32mb\x1b", "a\x1b[32mb", "ESC before ESC and at the end"},
      {"a\x1b\x81"
       "b",
       "a\x81"
       "b",
       "ESC before a byte from 128"},
      {"Weck\amich\a", "Weckmich", "bells"},
  };
  // The description names the failing row, since the texts themselves are hard to read in a
  // message.
  for (const Case& c : cases) EXPECT_EQ(platform::terminal_safe_text(c.text), c.written) << c.what;
}

TEST(TerminalText, ALinesTextKeepsItsColoursTabsAndLineEndButNoOtherControlByte) {
  struct Case {
    std::string text;
    std::string written;
    const char* what;
  };
  const Case cases[] = {
      {"Zahn\016arzt\017!", "Zahnarzt!", "shift out and shift in"},
      {"abc\b\bX", "abcX", "backspaces"},
      {"Termin\rXY\n", "TerminXY\n", "carriage return inside, line feed at the end"},
      {"a\005b\vc\fd\177e\001", "abcde", "enquiry, vertical tab, form feed, delete, others"},
      {"\x1b[1;31mrot\x1b[0m\tweiter", "\x1b[1;31mrot\x1b[0m\tweiter", "colours and a tab"},
      {"a\x1b\x0e[31mb\x1b]0;T\x08\a\x1b[2\rJc", "a[31mbJc", "no ESC left before what follows a control byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::terminal_line_text(c.text), c.written) << c.what;
}

}  // namespace
