#include "reminder/terminal/tmux_popup.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/files/private_file.hpp"
#include "platform/processes/child_process.hpp"
#include "platform/processes/process.hpp"
#include "reminder/terminal/residence.hpp"

namespace reminder::terminal {

namespace {

using Popup = HomeTerminal::Popup;
using PopupRequest = HomeTerminal::PopupRequest;
using PopupCommandFor = HomeTerminal::PopupCommandFor;
using PopupPlace = HomeTerminal::PopupPlace;

constexpr auto kWindowPoll = std::chrono::milliseconds(200);
constexpr const char* kPaneFormat =
    "#{window_id} #{pane_top} #{pane_left} #{pane_width} #{pane_height} #{window_zoomed_flag} #{pane_active}";
constexpr const char* kWindowStateFormat = "#{window_id} #{pane_dead}";
constexpr const char* kClientFormat =
    "#{client_activity}\t#{client_width}\t#{client_height}\t#{session_id}\t#{window_id}\t#{status}\t"
    "#{status-position}\t#{client_name}";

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

// The tmux server that runs the session's leader in one of its panes; 0 when none does.
int tmux_server_of_session() {
  const pid_t session = getsid(0);
  if (session <= 0 || !is_pane_shell(session)) return 0;
  return platform::parent_pid(session).value_or(0);
}

}  // namespace

// Whether tmux runs the shell in one of its panes.
bool is_pane_shell(int shell) {
  const auto parent = platform::parent_pid(shell);
  return parent && platform::process_name(*parent).starts_with("tmux");
}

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

struct TmuxPopups::Client {
  std::string name;
  std::string session;  // its id
  std::string window;   // the id of the session's current window
  int width = 0;
  int height = 0;
  int status_rows_on_top = 0;
};

TmuxPopups::TmuxPopups() {
  if (const char* tmux = std::getenv("TMUX")) {
    const std::string value = tmux;
    tmux_socket_ = value.substr(0, value.find(','));
  }
  if (const char* pane = std::getenv("TMUX_PANE")) home_pane_ = pane;
  if (tmux_socket_.empty()) tmux_server_ = tmux_server_of_session();
}

void TmuxPopups::find_pane_of_terminal() {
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

int TmuxPopups::tmux(std::vector<std::string> args, std::string* output) {
  args.insert(args.begin(), {"tmux", "-S", tmux_socket_});
  return run_command(args, output);
}

std::optional<TmuxPopups::Client> TmuxPopups::active_client(int min_width, bool& server_gone,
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

TmuxView TmuxPopups::view_of(const Client& client) {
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

std::vector<std::string> TmuxPopups::cells_beneath(const Client& client, const std::vector<CellPos>& cells) {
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
    std::string bytes = " ";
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

bool TmuxPopups::attached(const Client& client) {
  std::string listing;
  if (tmux({"list-clients", "-F", "#{client_name}"}, &listing) != 0) return false;
  const auto names = listing_pieces(listing, '\n');
  return std::find(names.begin(), names.end(), client.name) != names.end();
}

bool TmuxPopups::has_popups() {
  if (!has_popups_) has_popups_ = tmux({"list-commands", "display-popup"}) == 0;
  return *has_popups_;
}

Popup TmuxPopups::popup(const PopupRequest& request, const PopupCommandFor& command) {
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

Popup TmuxPopups::in_popup_on_session(const Client& first, const PopupRequest& request,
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

Popup TmuxPopups::in_popup(const Client& client, const PopupRequest& request, const PopupCommandFor& command) {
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

Popup TmuxPopups::in_own_window(const Client& client, const PopupCommandFor& command) {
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

void TmuxPopups::wait_for_window_end(const std::string& window) {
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

Popup TmuxPopups::on_status_line(const Client& client, const std::string& message) {
  // Through a file of the user's own: the message may hold the appointment's text.
  const auto dir = Residence::runtime_dir(false);
  if (!dir) return Popup::failed;
  const auto file = platform::PrivateFile::create(
      *dir / ("kmxmemo-message-" + std::to_string(getpid())),
      "display-message -c " + tmux_literal(client.name) + " " + tmux_literal(message) + "\n");
  if (!file) return Popup::failed;
  return tmux({"source-file", file->path().string()}) == 0 ? Popup::announced : Popup::failed;
}

}  // namespace reminder::terminal
