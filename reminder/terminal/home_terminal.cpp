#include "reminder/terminal/home_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/private_file.hpp"
#include "platform/process.hpp"
#include "platform/unique_fd.hpp"
#include "reminder/terminal/residence.hpp"

namespace reminder::terminal {

namespace {

constexpr auto kStopTimeout = std::chrono::milliseconds(500);
constexpr auto kStaysStopped = std::chrono::milliseconds(50);
constexpr auto kReportTimeout = std::chrono::milliseconds(300);
constexpr auto kWindowPoll = std::chrono::milliseconds(200);
constexpr const char* kPaneFormat =
    "#{window_id} #{pane_top} #{pane_left} #{pane_width} #{pane_height} #{window_zoomed_flag} #{pane_active}";
constexpr const char* kWindowStateFormat = "#{window_id} #{pane_dead}";
constexpr const char* kClientFormat =
    "#{client_activity}\t#{client_width}\t#{client_height}\t#{session_id}\t#{window_id}\t#{status}\t"
    "#{status-position}\t#{client_name}";

// Signals that must not reach the copy while it borrows the terminal: a stopped or ended copy
// would leave the shell stopped.
sigset_t borrowing_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGTTIN, SIGTTOU}) sigaddset(&set, s);
  return set;
}

// Runs a command with no input and its output collected (or dropped); its exit code, -1 when it
// could not run or was left running because the copy is to end (a pop-up closes by itself once
// the copy is gone).
int run_command(const std::vector<std::string>& argv, std::string* output) {
  return platform::run_for_output(argv, output, &Residence::end_requested).value_or(-1);
}

std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string shell_command(const std::vector<std::string>& argv) {
  std::string command;
  for (const auto& a : argv) command += (command.empty() ? "" : " ") + shell_quoted(a);
  return command;
}

platform::UniqueFd open_tty() { return platform::UniqueFd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)); }

bool is_stopped(int pid) {
  const char state = platform::process_state(pid);
  return state == 'T' || state == 't';
}

// Stopped, and still stopped a moment later: nothing that watches the shell continued it.
bool wait_until_stopped(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (!is_stopped(pid)) {
    if (std::chrono::steady_clock::now() > deadline || platform::process_state(pid) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(kStaysStopped);
  return is_stopped(pid);
}

// A number at the start of text, and what follows it.
std::optional<int> leading_number(std::string_view& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{}) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// The cursor position in a device status report, ESC [ row ; column R.
std::optional<std::pair<int, int>> parse_position_report(std::string_view reply) {
  const auto start = reply.rfind("\x1b[");
  if (start == std::string_view::npos) return std::nullopt;
  reply.remove_prefix(start + 2);
  const auto row = leading_number(reply);
  if (!row || !reply.starts_with(';')) return std::nullopt;
  reply.remove_prefix(1);
  const auto col = leading_number(reply);
  if (!col || !reply.starts_with('R')) return std::nullopt;
  return std::make_pair(*row, *col);
}

// Where the terminal's cursor stands (row, column from 1), asked with a device status report;
// nullopt when the terminal does not answer in time.
std::optional<std::pair<int, int>> cursor_position(int fd, const termios& modes) {
  termios quiet = modes;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &quiet);
  std::string reply;
  if (write(fd, "\x1b[6n", 4) == 4) {
    const auto deadline = std::chrono::steady_clock::now() + kReportTimeout;
    while (reply.find('R') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) reply.append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  tcsetattr(fd, TCSANOW, &modes);
  return parse_position_report(reply);
}

void move_cursor(int fd, std::pair<int, int> position) {
  const std::string move = "\x1b[" + std::to_string(position.first) + ";" + std::to_string(position.second) + "H";
  [[maybe_unused]] const ssize_t n = write(fd, move.data(), move.size());
}

// Whether tmux runs the shell in one of its panes.
bool is_pane_shell(int shell) {
  const auto parent = platform::parent_pid(shell);
  return parent && platform::process_name(*parent).starts_with("tmux");
}

// The tmux server that runs the session's leader in one of its panes; 0 when none does.
int tmux_server_of_session() {
  const pid_t session = getsid(0);
  if (session <= 0 || !is_pane_shell(session)) return 0;
  return platform::parent_pid(session).value_or(0);
}

// The shell's parent sees its stop. One that is a job of a terminal of its own (a session
// recorder, a terminal wrapper started from another shell) passes the stop on to itself, and
// that would suspend the user's whole session; tmux lets the shell run on at once.
bool stop_reaches_beyond(int shell) {
  if (is_pane_shell(shell)) return true;
  const auto parent = platform::parent_pid(shell);
  if (!parent) return false;
  const auto terminal = platform::process_terminal(*parent);
  return terminal && terminal->in_foreground;
}

// Runs use with standard input and output on the terminal fd, then puts back the old ones.
void with_standard_files_on(int fd, const std::function<void()>& use) {
  const platform::UniqueFd saved_in(dup(0));
  const platform::UniqueFd saved_out(dup(1));
  dup2(fd, 0);
  dup2(fd, 1);
  use();
  dup2(saved_in.get(), 0);
  dup2(saved_out.get(), 1);
}

// What leaves the alternate screen, shows the cursor and resets the colours on the terminals
// whose description offers an alternate screen (the only ones ever borrowed).
constexpr std::string_view kScreenBack = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kGuardModes = 'm';
constexpr char kGuardDone = 'd';

// A process of its own that hands the terminal back to the shell and lets it run on when the
// copy ends while it has the shell stopped, however it ends (kill -9 included): it holds the
// reading end of a pipe whose writing end only the copy has, so the pipe closes when the copy
// goes. The copy sends the shell's terminal modes once it has them, and a last byte when it
// has given all back itself.
class ShellGuard {
 public:
  ShellGuard(int tty, pid_t shell, pid_t parent) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    platform::UniqueFd read_end(ends[0]);
    platform::UniqueFd write_end(ends[1]);
    guard_ = platform::start_helper([&] {
      write_end.reset();
      watch(read_end.get(), tty, shell, parent);
    });
    if (guard_.started()) to_guard_ = std::move(write_end);
  }
  ShellGuard(const ShellGuard&) = delete;
  ShellGuard& operator=(const ShellGuard&) = delete;
  ~ShellGuard() { release(); }

  bool watching() const { return to_guard_.valid(); }

  void note_modes(const termios& modes) {
    std::string message(1, kGuardModes);
    message.append(reinterpret_cast<const char*>(&modes), sizeof modes);
    send(message.data(), message.size());
  }

  // The copy has given all back: the guard ends without doing anything.
  void release() {
    if (!to_guard_.valid()) return;
    send(&kGuardDone, 1);
    to_guard_.reset();
    guard_.wait();
  }

 private:
  void send(const void* bytes, std::size_t size) {
    [[maybe_unused]] const ssize_t n = write(to_guard_.get(), bytes, size);
  }

  // Reads the copy's messages until its last one or the pipe's end; at the end the shell gets
  // its terminal back in the modes the copy sent, and runs on, with its parent if that stopped
  // in turn.
  [[noreturn]] static void watch(int from_copy, int tty, pid_t shell, pid_t parent) {
    close_all_but(from_copy, tty);
    termios modes{};
    bool have_modes = false;
    char tag = 0;
    while (read_exactly(from_copy, &tag, 1)) {
      if (tag == kGuardDone) _exit(0);
      if (tag == kGuardModes) have_modes = read_exactly(from_copy, &modes, sizeof modes);
    }
    if (have_modes) {
      [[maybe_unused]] const ssize_t n = write(tty, kScreenBack.data(), kScreenBack.size());
      tcsetattr(tty, TCSADRAIN, &modes);
    }
    if (tcgetpgrp(tty) == getpgrp()) tcsetpgrp(tty, shell);
    kill(shell, SIGCONT);
    if (parent > 0 && is_stopped(parent)) kill(parent, SIGCONT);
    _exit(0);
  }

  static bool read_exactly(int fd, void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    std::size_t have = 0;
    while (have < size) {
      const ssize_t n = read(fd, bytes + have, size - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      have += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The copy's other files (its lock above all) are not kept open by the guard.
  static void close_all_but(int a, int b) {
    const auto low = static_cast<unsigned>(std::min(a, b));
    const auto high = static_cast<unsigned>(std::max(a, b));
    if (low > 3) close_range(3, low - 1, 0);
    if (high > low + 1) close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0U, 0);
  }

  platform::Child guard_;
  platform::UniqueFd to_guard_;
};

// The shell's parent when it runs now: should it stop in turn while the shell is stopped, it is
// continued as well.
int running_parent(pid_t shell) {
  const auto parent = platform::parent_pid(shell);
  return parent && !is_stopped(*parent) ? *parent : 0;
}

// Stops the shell, takes the terminal's foreground and runs use on it, then gives all back and
// lets the shell (and a parent that stopped in turn) run on.
HomeTerminal::Borrow stop_and_borrow(int fd, pid_t shell, const std::function<void()>& use) {
  HomeTerminal::Borrow result = HomeTerminal::Borrow::busy;
  const int parent = running_parent(shell);
  ShellGuard guard(fd, shell, parent);
  if (guard.watching() && kill(shell, SIGSTOP) == 0) {
    termios modes{};
    if (!wait_until_stopped(shell)) {
      result = HomeTerminal::Borrow::resumed;
    } else if (parent > 0 && is_stopped(parent)) {
      result = HomeTerminal::Borrow::wrapped;
    } else if (tcgetpgrp(fd) == shell && tcgetattr(fd, &modes) == 0) {
      // The shell may have started a program just before it stopped; else the terminal is lent.
      guard.note_modes(modes);
      if (tcsetpgrp(fd, getpgrp()) == 0) {
        // Leaving the alternate screen brings the shell's screen back, but curses ends with a
        // carriage return: the cursor is put back where it stood.
        const auto cursor = cursor_position(fd, modes);
        with_standard_files_on(fd, use);
        tcsetattr(fd, TCSADRAIN, &modes);
        if (cursor) move_cursor(fd, *cursor);
        tcsetpgrp(fd, shell);
        result = HomeTerminal::Borrow::lent;
      }
    }
    kill(shell, SIGCONT);
    if (parent > 0 && is_stopped(parent)) kill(parent, SIGCONT);
  }
  guard.release();
  return result;
}
}  // namespace

std::vector<std::string> tmux_popup_command(const std::string& socket, const std::string& client,
                                            const platform::Rect& area, const std::vector<std::string>& argv,
                                            const std::vector<std::string>& env) {
  const std::string command = shell_command(argv);
  // A numeric -y places the pop-up's bottom edge: the row below it.
  std::vector<std::string> args = {"tmux",
                                   "-S",
                                   socket,
                                   "display-popup",
                                   "-c",
                                   client,
                                   "-B",
                                   "-x",
                                   std::to_string(area.left),
                                   "-y",
                                   std::to_string(area.bottom + 1),
                                   "-w",
                                   std::to_string(area.width()),
                                   "-h",
                                   std::to_string(area.height())};
  for (const auto& e : env) {
    args.push_back("-e");
    args.push_back(e);
  }
  args.push_back("-E");
  args.push_back(command);
  return args;
}

struct PosixHomeTerminal::Client {
  std::string name;
  std::string session;  // its id
  std::string window;   // the id of the session's current window
  int width = 0;
  int height = 0;
  int status_rows_on_top = 0;
};

PosixHomeTerminal::PosixHomeTerminal() {
  if (const char* tmux = std::getenv("TMUX")) {
    const std::string value = tmux;
    tmux_socket_ = value.substr(0, value.find(','));
  }
  if (const char* pane = std::getenv("TMUX_PANE")) home_pane_ = pane;
  if (tmux_socket_.empty()) tmux_server_ = tmux_server_of_session();
}

void PosixHomeTerminal::find_pane_of_terminal() {
  const auto own = platform::process_terminal(getpid());
  if (tmux_server_ <= 0 || !own) return;
  for (const std::string& socket : platform::listening_socket_paths(tmux_server_)) {
    std::string listing;
    if (run_command({"tmux", "-S", socket, "list-panes", "-a", "-F", "#{pane_id} #{pane_tty}"}, &listing) != 0) {
      continue;
    }
    for (const std::string_view line : listing_pieces(listing, '\n')) {
      ReportReader fields(line);
      std::string pane;
      std::string tty;
      if (fields.word(pane) && fields.word(tty) && platform::terminal_device(tty) == own->device) {
        tmux_socket_ = socket;
        home_pane_ = pane;
        return;
      }
    }
  }
}

int PosixHomeTerminal::tmux(std::vector<std::string> args, std::string* output) {
  args.insert(args.begin(), {"tmux", "-S", tmux_socket_});
  return run_command(args, output);
}

std::optional<PosixHomeTerminal::Client> PosixHomeTerminal::active_client(int min_width, bool& server_gone,
                                                                          const std::string& session) {
  std::string listing;
  server_gone = false;
  if (tmux({"list-clients", "-F", kClientFormat}, &listing) != 0) {
    // tmux answers an empty list while its server runs; an error means the socket is dead.
    server_gone = !Residence::end_requested();
    return std::nullopt;
  }
  long long best_activity = -1;
  Client best;
  for (const std::string_view line : listing_pieces(listing, '\n')) {
    const std::vector<std::string_view> fields = listing_pieces(line, '\t');
    if (fields.size() != 8 || (!session.empty() && fields[3] != session)) continue;
    long long activity = -1;
    std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), activity);
    if (activity <= best_activity) continue;
    best_activity = activity;
    best = Client{std::string(fields[7]),
                  std::string(fields[3]),
                  std::string(fields[4]),
                  leading_int(fields[1]).value_or(0),
                  leading_int(fields[2]).value_or(0),
                  status_rows_on_top(fields[5], fields[6])};
  }
  if (best_activity < 0 || best.width < min_width) return std::nullopt;
  return best;
}

TmuxView PosixHomeTerminal::view_of(const Client& client) {
  TmuxView view{
      .client_width = client.width, .client_height = client.height, .status_rows_on_top = client.status_rows_on_top};
  std::string pane;
  if (home_pane_.empty() || tmux({"display-message", "-p", "-t", home_pane_, kPaneFormat}, &pane) != 0) {
    return view;
  }
  ReportReader fields(pane);
  std::string window;
  int zoomed = 0;
  int active = 0;
  if (!(fields.word(window) && fields.number(view.pane_top) && fields.number(view.pane_left) &&
        fields.number(view.pane_width) && fields.number(view.pane_height) && fields.number(zoomed) &&
        fields.number(active))) {
    return view;
  }
  view.pane_shown = window == client.window && (zoomed == 0 || active == 1);
  return view;
}

std::vector<std::string> PosixHomeTerminal::cells_beneath(const Client& client, const std::vector<CellPos>& cells) {
  std::string listing;
  tmux({"list-panes", "-t", client.window, "-F", std::string("#{pane_id} ") + kPaneFormat}, &listing);
  struct Pane {
    std::string id;
    int top, left, width, height;
  };
  std::vector<Pane> panes;
  for (const std::string_view line : listing_pieces(listing, '\n')) {
    ReportReader fields(line);
    Pane p{};
    int zoomed = 0;
    int active = 0;
    std::string window;
    if (fields.word(p.id) && fields.word(window) && fields.number(p.top) && fields.number(p.left) &&
        fields.number(p.width) && fields.number(p.height) && fields.number(zoomed) && fields.number(active) &&
        (zoomed == 0 || active == 1)) {
      panes.push_back(p);
    }
  }
  std::vector<std::string> beneath;
  for (const CellPos& cell : cells) {
    const int row = cell.row - client.status_rows_on_top;
    std::string bytes = "\x1b[0m ";
    for (const Pane& p : panes) {
      if (row < p.top || row >= p.top + p.height || cell.col < p.left || cell.col >= p.left + p.width) continue;
      const std::string line_no = std::to_string(row - p.top);
      std::string captured;
      if (tmux({"capture-pane", "-p", "-e", "-N", "-t", p.id, "-S", line_no, "-E", line_no}, &captured) == 0) {
        if (!captured.empty() && captured.back() == '\n') captured.pop_back();
        bytes = captured_cell(captured, cell.col - p.left);
      }
    }
    beneath.push_back(bytes);
  }
  return beneath;
}

bool PosixHomeTerminal::attached(const Client& client) {
  std::string listing;
  if (tmux({"list-clients", "-F", "#{client_name}"}, &listing) != 0) return false;
  const auto names = listing_pieces(listing, '\n');
  return std::find(names.begin(), names.end(), client.name) != names.end();
}

bool PosixHomeTerminal::has_popups() {
  if (!has_popups_) has_popups_ = tmux({"list-commands", "display-popup"}) == 0;
  return *has_popups_;
}

HomeTerminal::Popup PosixHomeTerminal::popup(const PopupRequest& request, const PopupCommandFor& command) {
  if (tmux_socket_.empty()) find_pane_of_terminal();
  // A pane whose server cannot be found is no better off than one whose server has gone.
  if (tmux_socket_.empty()) return Popup::no_server;
  bool server_gone = false;
  const auto client = active_client(request.min_width, server_gone);
  if (!client) return server_gone ? Popup::no_server : Popup::not_shown;
  if (has_popups()) return in_popup_on_session(*client, request, command);
  const Popup in_window = in_own_window(*client, command);
  if (in_window != Popup::failed) return in_window;
  return on_status_line(*client, request.message);
}

HomeTerminal::Popup PosixHomeTerminal::in_popup_on_session(const Client& first, const PopupRequest& request,
                                                           const PopupCommandFor& command) {
  std::optional<Client> client = first;
  for (;;) {
    const Popup result = in_popup(*client, request, command);
    if (result != Popup::lost) return result;
    bool server_gone = false;
    client = active_client(request.min_width, server_gone, first.session);
    if (!client) return server_gone ? Popup::no_server : Popup::lost;
  }
}

HomeTerminal::Popup PosixHomeTerminal::in_popup(const Client& client, const PopupRequest& request,
                                                const PopupCommandFor& command) {
  const CellPos origin = pc_screen_origin(view_of(client));
  const platform::Rect area{request.area.top + origin.row, request.area.left + origin.col,
                            request.area.bottom + origin.row, request.area.right + origin.col};
  std::vector<CellPos> cells;
  for (const CellPos& c : request.see_through) cells.push_back({c.row + origin.row, c.col + origin.col});
  const auto run = command(PopupPlace{false, cells_beneath(client, cells)});
  if (!run) return Popup::failed;
  const int status = run_command(tmux_popup_command(tmux_socket_, client.name, area, run->argv, run->env), nullptr);
  if (status == 0) return Popup::shown;
  if (Residence::end_requested()) return Popup::not_shown;
  // tmux closes the pop-up of a client that detaches or quits.
  return attached(client) ? Popup::failed : Popup::lost;
}

HomeTerminal::Popup PosixHomeTerminal::in_own_window(const Client& client, const PopupCommandFor& command) {
  const auto run = command(PopupPlace{true, {}});
  if (!run) return Popup::failed;
  std::vector<std::string> args = {"new-window", "-t", client.session + ":", "-P", "-F", "#{window_id}"};
  for (const auto& e : run->env) {
    args.push_back("-e");
    args.push_back(e);
  }
  args.push_back(shell_command(run->argv));
  std::string created;
  if (tmux(args, &created) != 0) return Popup::failed;
  wait_for_window_end(created.substr(0, created.find('\n')));
  tmux({"select-window", "-t", client.window});
  return Residence::end_requested() ? Popup::not_shown : Popup::shown;
}

void PosixHomeTerminal::wait_for_window_end(const std::string& window) {
  // The window's run ends with the key, and the window with it; a window kept after its command
  // (remain-on-exit) is closed here. A server that does not answer has no window left either.
  for (;;) {
    std::string listing;
    const ListedWindow state = tmux({"list-windows", "-a", "-F", kWindowStateFormat}, &listing) == 0
                                   ? listed_window(listing, window)
                                   : ListedWindow::gone;
    if (state == ListedWindow::gone) return;
    if (state == ListedWindow::ended || Residence::end_requested()) {
      tmux({"kill-window", "-t", window});
      return;
    }
    std::this_thread::sleep_for(kWindowPoll);
  }
}

HomeTerminal::Popup PosixHomeTerminal::on_status_line(const Client& client, const std::string& message) {
  // Through a file of the user's own: the message may hold the appointment's text.
  const auto dir = Residence::runtime_dir(false);
  if (!dir) return Popup::failed;
  const auto file = platform::PrivateFile::create(
      *dir / ("kmxmemo-message-" + std::to_string(getpid())),
      "display-message -c " + tmux_literal(client.name) + " " + tmux_literal(message) + "\n");
  if (!file) return Popup::failed;
  return tmux({"source-file", file->path().string()}) == 0 ? Popup::announced : Popup::failed;
}

HomeTerminal::Owner PosixHomeTerminal::owner() {
  pid_t foreground = -1;
  {
    const platform::UniqueFd fd = open_tty();
    if (!fd.valid()) return Owner::gone;
    foreground = tcgetpgrp(fd.get());
  }
  const pid_t session = getsid(0);
  if (foreground < 0 || session < 0 || kill(session, 0) != 0) return Owner::gone;
  return foreground == session ? Owner::shell : Owner::other_program;
}

HomeTerminal::Borrow PosixHomeTerminal::take_over(const std::function<void()>& use) {
  const sigset_t blocked = borrowing_signals();
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &blocked, &old_mask);
  Borrow result = Borrow::busy;
  const platform::UniqueFd tty = open_tty();
  const int fd = tty.get();
  const pid_t shell = getsid(0);
  if (tty.valid() && shell > 0 && tcgetpgrp(fd) == shell) {
    result = stop_reaches_beyond(shell) ? Borrow::wrapped : stop_and_borrow(fd, shell, use);
  }
  // Whatever the terminal code changed, the copy goes on as before; signals that came from the
  // terminal meanwhile are dropped, an end request is kept.
  Residence::set_resident_signals();
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return result;
}

void PosixHomeTerminal::ring_bell() {
  const platform::UniqueFd tty = open_tty();
  if (tty.valid()) [[maybe_unused]]
    const ssize_t n = write(tty.get(), "\a", 1);
}

}  // namespace reminder::terminal
