#include "reminder/terminal/tmux_view.hpp"

#include <algorithm>
#include <charconv>

namespace reminder::terminal {

namespace {

constexpr char kEsc = '\x1b';

// The length of the UTF-8 sequence that starts with lead, 0 for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Skips an escape sequence at the start of rest; the colour change it makes, if it is one.
std::string_view take_escape(std::string_view& rest) {
  if (rest.size() >= 2 && rest[1] == '[') {
    std::size_t end = 2;
    while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
    const std::string_view seq = rest.substr(0, end + 1);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const bool sgr = seq.size() >= 3 && seq.back() == 'm' &&
                     seq.substr(2, seq.size() - 3).find_first_not_of("0123456789;:") == std::string_view::npos;
    return sgr ? seq : std::string_view();
  }
  if (rest.size() >= 2 && rest[1] == ']') {
    // A string command (a hyperlink): up to BEL or ESC backslash.
    const std::size_t bel = rest.find('\a', 2);
    const std::size_t st = rest.find("\x1b\\", 2);
    if (bel == std::string_view::npos && st == std::string_view::npos) {
      rest = {};
    } else if (bel < st) {
      rest.remove_prefix(bel + 1);
    } else {
      rest.remove_prefix(st + 2);
    }
    return {};
  }
  rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
  return {};
}

}  // namespace

CellPos pc_screen_origin(const TmuxView& view) {
  const int top = view.status_rows_on_top + view.pane_top;
  const bool whole_screen_in_pane = view.pane_width >= 80 && view.pane_height >= 25;
  const bool within_client = view.pane_left + 80 <= view.client_width && top + 25 <= view.client_height;
  if (view.pane_shown && whole_screen_in_pane && within_client) return {top, view.pane_left};
  return {0, 0};
}

int status_rows_on_top(std::string_view status, std::string_view position) {
  if (position != "top" || status == "off") return 0;
  if (status == "on") return 1;
  return leading_int(status).value_or(0);
}

std::string captured_cell(std::string_view line, int col) {
  std::string colours;
  int at = 0;
  while (!line.empty()) {
    if (line.front() == kEsc) {
      colours += take_escape(line);
      continue;
    }
    const auto lead = static_cast<unsigned char>(line.front());
    const std::size_t length = utf8_length(lead);
    if (length == 0 || length > line.size() || lead < 0x20 || lead == 0x7F) {
      line.remove_prefix(1);
      continue;
    }
    if (at == col) return colours + std::string(line.substr(0, length));
    ++at;
    line.remove_prefix(length);
  }
  return colours + " ";
}

std::string tmux_literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
      case '\\':
      case '$':
        out += '\\';
        out += c;
        break;
      case '#': out += "##"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    }
  }
  return out + "\"";
}

std::optional<int> leading_int(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

std::vector<std::string_view> listing_pieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return pieces;
}

ListedWindow listed_window(std::string_view listing, std::string_view window_id) {
  for (const std::string_view line : listing_pieces(listing, '\n')) {
    ReportReader fields(line);
    std::string id;
    int dead = 0;
    if (!window_id.empty() && fields.word(id) && id == window_id && fields.number(dead)) {
      return dead == 0 ? ListedWindow::running : ListedWindow::ended;
    }
  }
  return ListedWindow::gone;
}

constexpr std::string_view kBlanks = " \t\n\v\f\r";

void ReportReader::skip_blanks() { rest_.remove_prefix(std::min(rest_.find_first_not_of(kBlanks), rest_.size())); }

bool ReportReader::word(std::string& into) {
  skip_blanks();
  if (rest_.empty()) return false;
  const std::size_t end = std::min(rest_.find_first_of(kBlanks), rest_.size());
  into.assign(rest_.substr(0, end));
  rest_.remove_prefix(end);
  return true;
}

bool ReportReader::number(int& into) {
  skip_blanks();
  std::string_view text = rest_;
  // A plus sign before the digits counts as well; from_chars knows only the minus.
  if (text.size() > 1 && text[0] == '+' && text[1] >= '0' && text[1] <= '9') text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{}) return false;
  into = value;
  rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
  return true;
}

}  // namespace reminder::terminal
