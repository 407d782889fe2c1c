// When a terminal is asked to grow, to what size, in which bytes, and the notice where the room
// does not come: every notice fits an 80-column terminal of 23 rows (tmux's status line taken)
// and a narrow one of 60 x 15.

#include "platform/terminal/terminal_room.hpp"
#include "platform/tty/ansi.hpp"

#include <gtest/gtest.h>

namespace {

using platform::TerminalHost;
using platform::TerminalSize;

TEST(TerminalRoom, OnlyAPlainTerminalIsAskedAndKmxResizeOffKeepsItsSize) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    const char* resize;
    TerminalHost host;
    bool ask;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, TerminalHost::plain, true},
      {"xterm", "", "", "on", TerminalHost::plain, true},  // empty variables count as unset
      {nullptr, nullptr, nullptr, nullptr, TerminalHost::plain, true},
      {"xterm-256color", nullptr, nullptr, "off", TerminalHost::plain, false},
      {"xterm-256color", "/tmp/tmux-1000/default,42,0", nullptr, nullptr, TerminalHost::tmux, false},
      {"tmux-256color", nullptr, nullptr, nullptr, TerminalHost::tmux, false},
      {"screen-256color", "/tmp/tmux-1000/default,42,0", nullptr, nullptr, TerminalHost::tmux, false},
      {"xterm-256color", nullptr, "4242.pts-1.host", nullptr, TerminalHost::screen, false},
      {"screen", nullptr, nullptr, nullptr, TerminalHost::screen, false},
  };
  for (const auto& c : cases) {
    const TerminalHost host = platform::terminal_host(c.term, c.tmux, c.sty);
    EXPECT_EQ(host, c.host) << (c.term ? c.term : "no TERM");
    EXPECT_EQ(platform::may_ask_for_room(host, c.resize), c.ask) << (c.term ? c.term : "no TERM");
  }
}

TEST(TerminalRoom, AskedSizeIsAtLeastThePcScreenAndNeverSmallerThanNow) {
  struct Case {
    TerminalSize now;
    std::optional<TerminalSize> asked;
  };
  const Case cases[] = {
      {{24, 80}, TerminalSize{25, 80}}, {{23, 80}, TerminalSize{25, 80}},
      {{50, 60}, TerminalSize{50, 80}}, {{24, 132}, TerminalSize{25, 132}},
      {{25, 80}, std::nullopt},         {{60, 200}, std::nullopt},
      {{0, 0}, std::nullopt},           {{0, 80}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::room_to_ask_for(c.now), c.asked) << c.now.rows << "x" << c.now.cols;
  EXPECT_EQ(platform::tty::size_request({25, 80}), "\x1b[8;25;80t");
  EXPECT_EQ(platform::tty::size_request({24, 132}), "\x1b[8;24;132t");
}

TEST(TerminalRoom, EveryNoticeFitsSmallTerminalsAndBeginsWithTheRequestToEnlarge) {
  const std::wstring_view notices[] = {
      platform::too_small_notice(TerminalHost::plain, true),
      platform::too_small_notice(TerminalHost::plain, false),
      platform::too_small_notice(TerminalHost::tmux, false),
      platform::too_small_notice(TerminalHost::screen, false),
  };
  for (const auto notice : notices) {
    for (const TerminalSize small : {TerminalSize{23, 80}, TerminalSize{24, 79}, TerminalSize{15, 60}}) {
      const auto lines = platform::notice_lines(notice, small.cols);
      EXPECT_LE(lines.size(), static_cast<std::size_t>(small.rows)) << small.cols;
      for (const auto& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(small.cols));
      // Nothing lost: the words of the notice, in order.
      std::wstring words;
      for (const auto& line : lines) words += line + L' ';
      std::wstring expected(notice);
      for (auto& ch : expected) ch = ch == L'\n' ? L' ' : ch;
      const auto squeeze = [](std::wstring text) {
        std::wstring out;
        for (const wchar_t ch : text)
          if (ch != L' ') out += ch;
        return out;
      };
      EXPECT_EQ(squeeze(words), squeeze(expected));
    }
    EXPECT_TRUE(notice.starts_with(L"Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern.\n"));
  }
  EXPECT_NE(notices[0].find(L"allowWindowOps"), std::wstring_view::npos);
  EXPECT_NE(notices[2].find(L"tmux set status off"), std::wstring_view::npos);
}

TEST(TerminalRoom, NoticeLinesBreakAtBlanksKeepIndentsAndCutWhatIsWiderThanALine) {
  const auto lines = platform::notice_lines(L"eins zwei drei\n\n    ein-sehr-langes-wort vier", 12);
  const std::vector<std::wstring> expected = {L"eins zwei", L"drei", L"", L"    ein-sehr", L"    vier"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
