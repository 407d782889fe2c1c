// The real terminal through ncursesw. Rows and columns count from 0; the 80 x 25 screen takes
// the top left corner of a larger terminal. Input bytes are read straight from the terminal and
// decoded by KeyDecoder, so that every key sequence is handled in one tested place.

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/dos_file.hpp"
#include "platform/pc/mouse.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_room.hpp"
#include "platform/terminal/text_style.hpp"
#include "platform/terminal/too_small.hpp"
#include "platform/text/cp437.hpp"
#include "platform/tty/draw_strings.hpp"
#include "platform/tty/restore.hpp"
#include "platform/tty/room_request.hpp"
#include "platform/tty/tty.hpp"

namespace platform {
namespace {

// How long the rest of a key sequence may take after its ESC: Alt+letter comes in one piece,
// so a short wait keeps a lone Esc quick.
constexpr int kEscDelayMs = 25;

// Turns off every mouse report that curses may have asked for.
constexpr std::string_view kMouseReportsOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// Key strings of the terminal description that the built-in sequences may lack.
struct NamedKey {
  const char* capability;
  keys::Key key;
};
constexpr NamedKey kDescribedKeys[] = {
    {"kf1", keys::function_key(1)}, {"kf2", keys::function_key(2)},
    {"kf3", keys::function_key(3)}, {"kf4", keys::function_key(4)},
    {"kf5", keys::function_key(5)}, {"kf6", keys::function_key(6)},
    {"kf7", keys::function_key(7)}, {"kf8", keys::function_key(8)},
    {"kf9", keys::function_key(9)}, {"kf10", keys::function_key(10)},
    {"khome", keys::kHome},         {"kend", keys::kEnd},
    {"kich1", keys::kInsert},       {"kdch1", keys::kDelete},
    {"kpp", keys::kPgUp},           {"knp", keys::kPgDn},
    {"kcuu1", keys::kUp},           {"kcud1", keys::kDown},
    {"kcub1", keys::kLeft},         {"kcuf1", keys::kRight},
    {"kcbt", keys::kShiftTab},
};

// Curses runs once per process at a time.
bool g_open = false;

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Curses draws non-ASCII cells only in a UTF-8 locale; terminals speak UTF-8 today.
void use_utf8_characters() {
  (void)std::setlocale(LC_CTYPE, "");  // the user's own first; checked through its code set
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  }
}

// A string of the terminal description, or nullptr.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// Colours are started before the palette is chosen: until then curses counts no colours at all.
Palette start_colours() {
  if (!has_colors() || start_color() == ERR) return Palette::mono;
  const Palette palette = tty::palette_of_description();
  for (int pair = 1; pair <= pair_count(palette); ++pair) {
    const auto colours = pair_colours(pair, palette);
    init_pair(static_cast<short>(pair), static_cast<short>(colours.foreground), static_cast<short>(colours.background));
  }
  return palette;
}

attr_t curses_attrs(const TextStyle& style) {
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  return attrs;
}

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  CursesTerminal(FILE* tty, SCREEN* screen, bool want_mouse) : tty_(tty), screen_(screen) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);  // keys then send what the terminal description names
    typeahead(-1);
    set_escdelay(kEscDelayMs);
    palette_ = start_colours();
    for (const auto& named : kDescribedKeys) {
      const char* sequence = capability(named.capability);
      if (sequence && sequence[0] == '\x1b') {
        decoder_.add_sequence(sequence, named.key);
      }
    }
    if (want_mouse) has_mouse_ = mousemask(ALL_MOUSE_EVENTS, nullptr) != 0;
    curs_set(0);
    strings_ = tty::DrawStrings::of_description(palette_);
    tty::guard_terminal(fileno(tty_));
  }

  ~CursesTerminal() override {
    tty::restore_terminal();
    delscreen(screen_);
    (void)std::fclose(tty_);  // the terminal is ours no longer; nothing is left to report to
    g_open = false;
  }

  void present(const Screen& screen) override {
    wanted_ = screen;
    if (hung_up_ || suspended_) return;
    if (!large_enough()) {
      show_size_notice();
      return;
    }
    if (!strings_.complete) {
      present_through_curses();
      return;
    }
    set_cursor_shape();
    out_.clear();
    if (!drawn_valid_) {
      append_string(strings_.sgr0);
      append_string(strings_.clear);
    }
    style_known_ = false;
    for (int row = 0; row < kScreenRows; ++row) append_changes(row);
    drawn_ = wanted_;
    drawn_valid_ = true;
    // Nothing to send when no cell changed and the cursor stays where it is (or unseen).
    const Cursor& cursor = wanted_.cursor();
    const std::pair<int, int> cursor_at{cursor.row, cursor.col};
    if (out_.empty() && (cursor_shape_ == 0 || cursor_at == cursor_at_)) return;
    cursor_at_ = kCursorUnknown;
    if (cursor_shape_ != 0) {
      append_string(tiparm(strings_.cup, cursor.row, cursor.col));
      cursor_at_ = cursor_at;
    }
    append_string(strings_.sgr0);
    write_out();
  }

  InputEvent poll(int timeout_ms) override {
    const long long deadline = now_ms() + std::max(timeout_ms, 0);
    if (std::exchange(release_owed_, false)) {
      mouse_.buttons = 0;
      return InputEvent::of_mouse(mouse_);
    }
    for (;;) {
      if (auto event = next_event(true)) return *event;
      if (hung_up_) return hangup_event();
      if (!input_.empty()) {
        // The start of a sequence: give its rest a moment, then take what is there.
        if (wait_for_input(kEscDelayMs) == Wait::nothing) {
          if (auto event = next_event(false)) return *event;
        }
        continue;
      }
      const long long left = timeout_ms < 0 ? -1 : std::max(0LL, deadline - now_ms());
      switch (wait_for_input(static_cast<int>(std::min(left, 1LL << 30)))) {
        case Wait::bytes: continue;
        case Wait::resized: return resize_event();
        case Wait::hangup: return hangup_event();
        case Wait::nothing:
          if (left == 0 || now_ms() >= deadline) return {};
          continue;
      }
    }
  }

  bool has_mouse() const override { return has_mouse_; }

  // What the terminal shows while it is too small.
  void set_size_notice(std::wstring_view notice) { size_notice_ = notice; }

  // The terminal draws its own mouse pointer; there is no pointer cell to show or hide.
  void set_pointer_visible(bool) override {}

  void bell() override {
    if (!hung_up_) beep();
  }

  // What is lost: the bytes read and not yet decoded (a sequence's beginning among them) and
  // the terminal's input queue. Curses holds none of its own: it never reads.
  void drop_pending_input() override {
    if (hung_up_ || suspended_) return;
    lose_unread_input();
    (void)tcflush(fileno(tty_), TCIFLUSH);  // a terminal gone shows itself at the next read
  }

  void suspend() override {
    if (suspended_) return;
    suspended_ = true;
    endwin();  // modes of program start, cursor shown, keypad off, the shell's screen back
    write_bytes(kMouseReportsOff);
    if (tcgetattr(fileno(tty_), &start_modes_) != 0) start_modes_ = {};
  }

  void resume() override {
    if (!suspended_) return;
    take_foreground();
    suspended_ = false;
    (void)tty::take_resize_signal();
    winsize size{};
    if (ioctl(fileno(tty_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
      resizeterm(size.ws_row, size.ws_col);
    }
    if (has_mouse_) {
      mousemask(0, nullptr);  // curses sends the reports' switch again only after a change
      mousemask(ALL_MOUSE_EVENTS, nullptr);
    }
    // A curses refresh enters the program's modes, keypad and the alternate screen again (the
    // screen is mostly drawn by hand, so no later refresh may come); the next present then
    // draws every cell.
    wrefresh(stdscr);
    drawn_valid_ = false;
  }

  void write_text(std::string_view utf8) override {
    if (!suspended_) return;
    take_foreground();
    tcsetattr(fileno(tty_), TCSADRAIN, &start_modes_);
    write_bytes(to_line_start());
    write_bytes(utf8);
  }

  void wait_any_key() override {
    if (!suspended_ || hung_up_) return;
    take_foreground();
    const int fd = fileno(tty_);
    termios raw_modes = start_modes_;
    cfmakeraw(&raw_modes);
    lose_unread_input();
    tcsetattr(fd, TCSAFLUSH, &raw_modes);  // TCSAFLUSH: what was typed while the program ran goes too
    // The first byte whenever it comes; the rest of its sequence follows at once.
    if (read_when_ready(fd, -1)) {
      while (read_when_ready(fd, kEscDelayMs)) {}
    }
    tcsetattr(fd, TCSANOW, &start_modes_);
  }

 private:
  enum class Wait { nothing, bytes, resized, hangup };

  bool large_enough() const { return LINES >= kScreenRows && COLS >= kScreenCols; }

  // Forgets the bytes read and not yet decoded, a sequence's beginning among them.
  void lose_unread_input() {
    input_.clear();
    // The release of a button held may have been among them: the program would wait for it
    // before it took the next press as one.
    release_owed_ = mouse_.buttons != 0;
  }

  void present_through_curses() {
    if (!drawn_valid_) {
      werase(stdscr);
      clearok(curscr, TRUE);
    }
    for (int row = 0; row < kScreenRows; ++row) draw_changes(row);
    drawn_ = wanted_;
    drawn_valid_ = true;
    place_cursor();
    wrefresh(stdscr);
  }

  // The first and last column of a row that differ from what the terminal shows (the whole row
  // when that is not known); nullopt when the row is as shown.
  std::optional<std::pair<int, int>> changed_stretch(int row) const {
    int first = 0;
    int last = kScreenCols - 1;
    if (drawn_valid_) {
      while (first < kScreenCols && drawn_.at(row, first) == wanted_.at(row, first)) ++first;
      if (first == kScreenCols) return std::nullopt;
      while (drawn_.at(row, last) == wanted_.at(row, last)) --last;
    }
    return std::pair{first, last};
  }

  // The cursor the screen asks for: 0 none, 1 a line, 2 the PC's block cursor (half a cell or
  // more).
  int wanted_cursor_shape() const {
    const Cursor& cursor = wanted_.cursor();
    const bool visible = cursor.visible && cursor.start_line <= cursor.end_line && cursor.start_line < 32 &&
                         Screen::contains(cursor.row, cursor.col);
    return !visible ? 0 : (cursor.end_line - cursor.start_line >= 3 ? 2 : 1);
  }

  void switch_cursor_shape(int shape) {
    if (shape == cursor_shape_) return;
    if (curs_set(shape) == ERR && shape == 2) curs_set(1);
    cursor_shape_ = shape;
  }

  // The changed stretch of a row, as terminal output.
  void append_changes(int row) {
    const auto stretch = changed_stretch(row);
    if (!stretch) return;
    const auto [first, last] = *stretch;
    append_string(tiparm(strings_.cup, row, first));
    for (int col = first; col <= last; ++col) {
      const Cell& cell = wanted_.at(row, col);
      const TextStyle style = text_style(cell.attr, palette_);
      if (!style_known_ || style != sent_style_) append_style(style);
      append_utf8(out_, cp437_glyph(cell.ch));
    }
  }

  void append_style(const TextStyle& style) {
    strings_.append_style(out_, style, palette_);
    sent_style_ = style;
    style_known_ = true;
  }

  void append_string(const char* string) { tty::DrawStrings::append(out_, string); }

  // Curses keeps the cursor's visibility and restores it at the end; it is told the shape.
  void set_cursor_shape() { switch_cursor_shape(wanted_cursor_shape()); }

  // A terminal that is gone shows itself at the next read, as a hang-up.
  void write_out() { (void)platform::write_all(fileno(tty_), out_.data(), out_.size()); }

  void draw_changes(int row) {
    const auto stretch = changed_stretch(row);
    if (!stretch) return;
    const auto [first, last] = *stretch;
    cchar_t cells[kScreenCols + 1];
    for (int col = first; col <= last; ++col) {
      const Cell& cell = wanted_.at(row, col);
      const wchar_t glyph[2] = {static_cast<wchar_t>(cp437_glyph(cell.ch)), L'\0'};
      const TextStyle style = text_style(cell.attr, palette_);
      setcchar(&cells[col - first], glyph, curses_attrs(style), static_cast<short>(style.pair), nullptr);
    }
    std::memset(&cells[last - first + 1], 0, sizeof(cchar_t));
    mvadd_wchnstr(row, first, cells, last - first + 1);
  }

  void place_cursor() {
    const Cursor& cursor = wanted_.cursor();
    const int shape = wanted_cursor_shape();
    leaveok(stdscr, shape != 0 ? FALSE : TRUE);
    if (shape != 0) wmove(stdscr, cursor.row, cursor.col);
    switch_cursor_shape(shape);
  }

  void show_size_notice() {
    drawn_valid_ = false;
    werase(stdscr);
    const auto lines = notice_lines(size_notice_, COLS);
    for (int row = 0; row < LINES && row < static_cast<int>(lines.size()); ++row) {
      mvaddnwstr(row, 0, lines[static_cast<std::size_t>(row)].c_str(), COLS);
    }
    leaveok(stdscr, TRUE);
    clearok(curscr, TRUE);  // the screen drawn by hand is not what curses believes is shown
    wrefresh(stdscr);
  }

  std::optional<InputEvent> next_event(bool more_may_follow) {
    while (auto decoded = decoder_.decode(input_, more_may_follow)) {
      input_.erase(0, decoded->length);
      std::optional<InputEvent> event;
      if (decoded->kind == DecodedInput::Kind::key) event = InputEvent::of_key(decoded->key);
      if (decoded->kind == DecodedInput::Kind::mouse && has_mouse_) {
        mouse_ = apply_mouse_change(mouse_, decoded->mouse);
        event = InputEvent::of_mouse(mouse_);
      }
      if (event && !dropped_while_too_small(*event)) return event;
    }
    return std::nullopt;
  }

  bool dropped_while_too_small(const InputEvent& event) {
    if (large_enough() || suspended_) return false;
    const auto verdict = too_small_input_.judge(event, now_ms());
    if (verdict == TooSmallInput::Verdict::drop_with_bell) bell();
    return verdict != TooSmallInput::Verdict::pass;
  }

  Wait wait_for_input(int timeout_ms) {
    pollfd fds[2] = {{fileno(tty_), POLLIN, 0}, {tty::signal_pipe(), POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? after_signal() : Wait::nothing;
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(fds[1].fd, drain, sizeof drain) > 0) {}
      if (const Wait wait = after_signal(); wait != Wait::nothing) return wait;
    }
    if (fds[0].revents & POLLIN) {
      char buffer[512];
      const ssize_t n = read(fds[0].fd, buffer, sizeof buffer);
      if (n > 0) {
        input_.append(buffer, static_cast<std::size_t>(n));
        return Wait::bytes;
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) hung_up_ = true;
      return hung_up_ ? Wait::hangup : Wait::nothing;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      hung_up_ = true;
      return Wait::hangup;
    }
    return Wait::nothing;
  }

  Wait after_signal() {
    if (tty::hangup_signalled()) {
      hung_up_ = true;
      return Wait::hangup;
    }
    if (tty::take_resize_signal()) {
      winsize size{};
      if (ioctl(fileno(tty_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
      }
      drawn_valid_ = false;
      present(wanted_);
      return Wait::resized;
    }
    return Wait::nothing;
  }

  // The program that ran may have left the cursor anywhere in a line (in raw mode its line ends
  // do not return the carriage). Blanks up to the last column fill the line the cursor is in
  // when it stood in column 0, and wrap to the next line otherwise; the carriage return then
  // brings it to column 0 of a line of its own, without asking the terminal where it is (the
  // answer would mix with keys typed ahead). A terminal that wraps at once after the last
  // column (no "xenl") takes one blank less.
  std::string to_line_start() const {
    winsize size{};
    const int cols = ioctl(fileno(tty_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : COLS;
    const int blanks = tigetflag("xenl") > 0 ? cols : cols - 1;
    return std::string(static_cast<std::size_t>(std::max(blanks, 0)), ' ') + "\r";
  }

  void write_bytes(std::string_view bytes) {
    (void)std::fflush(tty_);
    (void)platform::write_all(fileno(tty_), bytes.data(), bytes.size());
  }

  // Reads what is there once input comes within timeout_ms (-1: however long); false when
  // nothing came or the terminal has gone.
  bool read_when_ready(int fd, int timeout_ms) {
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      const int n = ::poll(&ready, 1, timeout_ms);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      char buffer[64];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) hung_up_ = true;
      return got > 0;
    }
  }

  // A program that ended without giving the terminal back (a shell killed while it had the
  // foreground) leaves this program in the background: it takes the foreground again.
  void take_foreground() {
    const int fd = fileno(tty_);
    if (tcgetpgrp(fd) == getpgrp()) return;
    struct sigaction ignore {};
    struct sigaction saved {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &saved);
    tcsetpgrp(fd, getpgrp());
    sigaction(SIGTTOU, &saved, nullptr);
  }

  static InputEvent resize_event() { return {InputEvent::Kind::resize, 0, {}}; }
  static InputEvent hangup_event() { return {InputEvent::Kind::hangup, 0, {}}; }

  FILE* tty_;
  SCREEN* screen_;
  Palette palette_ = Palette::mono;
  bool has_mouse_ = false;
  bool hung_up_ = false;
  Screen wanted_;
  Screen drawn_;
  bool drawn_valid_ = false;
  int cursor_shape_ = 0;
  tty::DrawStrings strings_;
  static constexpr std::pair<int, int> kCursorUnknown{-1, -1};
  std::pair<int, int> cursor_at_ = kCursorUnknown;  // where the terminal's cursor was left
  std::string out_;
  TextStyle sent_style_;
  bool style_known_ = false;
  KeyDecoder decoder_;
  TooSmallInput too_small_input_;
  std::string input_;
  MouseReport mouse_;
  bool release_owed_ = false;  // buttons held when their release may have been dropped
  bool suspended_ = false;
  termios start_modes_{};
  std::wstring_view size_notice_ = too_small_notice(TerminalHost::plain, false);
};

// Curses has entered the alternate screen as it started; this leaves it again at once (after
// the entering sequence has gone out) and draws over the shell's screen.
void stay_on_main_screen(FILE* tty) {
  const char* leave = capability("rmcup");
  const char* enter = capability("smcup");
  if (!leave || !enter) return;
  wrefresh(stdscr);
  if (std::fputs(leave, tty) < 0 || std::fflush(tty) != 0) return;
  tty::keep_main_screen(fileno(tty), enter);
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(const TerminalOptions& options) {
  if (g_open) {
    (void)std::fputs("Das Terminal ist schon geöffnet.\n", stderr);
    return nullptr;
  }
  FILE* tty = std::fopen("/dev/tty", "r+e");
  if (!tty) {
    (void)std::fputs("Kein Terminal: /dev/tty lässt sich nicht öffnen.\n", stderr);
    return nullptr;
  }
  use_utf8_characters();
  tty::note_shell_modes(fileno(tty));
  SCREEN* screen = newterm(nullptr, tty, tty);
  if (!screen) {
    const char* term = std::getenv("TERM");
    (void)std::fprintf(stderr, "Unbekannter Terminaltyp \"%s\".\n", term ? term : "");
    (void)std::fclose(tty);
    return nullptr;
  }
  set_term(screen);
  g_open = true;
  auto terminal = std::make_unique<CursesTerminal>(tty, screen, options.mouse);
  if (!options.alternate_screen) stay_on_main_screen(tty);
  const TerminalHost host = terminal_host(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  const bool asked =
      options.ask_for_room && may_ask_for_room(host, std::getenv("KMX_RESIZE")) && tty::ask_for_room(fileno(tty));
  terminal->set_size_notice(too_small_notice(host, asked));
  return terminal;
}

}  // namespace platform
