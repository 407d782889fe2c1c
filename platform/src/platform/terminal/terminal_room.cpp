#include "platform/terminal/terminal_room.hpp"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kScreenRowsWanted = 25;
constexpr int kScreenColsWanted = 80;

// clang-format off
constexpr std::wstring_view kAskedNotice =
    L"Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern.\n"
    L"\n"
    L"Das Programm hat das Terminal gebeten, sich zu vergrößern. xterm folgt dieser "
    L"Bitte nur mit der Ressource allowWindowOps, etwa so gestartet:\n"
    L"    xterm -xrm 'XTerm*allowWindowOps: true'\n"
    L"oder mit dieser Zeile in ~/.Xresources:\n"
    L"    XTerm*allowWindowOps: true\n"
    L"Sonst hilft ein größeres Fenster oder eine kleinere Schrift.";
constexpr std::wstring_view kTmuxNotice =
    L"Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern.\n"
    L"\n"
    L"Unter tmux nimmt die Statuszeile eine Zeile weg. Abschalten lässt sie sich mit\n"
    L"    tmux set status off\n"
    L"(tmux set status on bringt sie wieder); sonst hilft ein größeres Fenster.";
constexpr std::wstring_view kPlainNotice =
    L"Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern.\n"
    L"\n"
    L"Ein größeres Fenster oder eine kleinere Schrift schafft den Platz.";
// clang-format on

bool starts_with(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).starts_with(prefix);
}

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

// One paragraph broken into lines, word by word.
void append_paragraph(std::vector<std::wstring>& lines, std::wstring_view paragraph, int cols) {
  const std::size_t width = static_cast<std::size_t>(std::max(cols, 1));
  const std::size_t indent = std::min(paragraph.find_first_not_of(L' '), paragraph.size());
  std::wstring line(std::min(indent, width - 1), L' ');
  const std::size_t start_width = line.size();
  std::wstring_view rest = paragraph.substr(indent);
  if (rest.empty()) lines.emplace_back();
  while (!rest.empty()) {
    const std::size_t blank = std::min(rest.find(L' '), rest.size());
    const std::wstring_view word = rest.substr(0, blank);
    rest = blank < rest.size() ? rest.substr(blank + 1) : std::wstring_view{};
    if (word.empty()) continue;
    const bool first = line.size() == start_width;
    if (!first && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.assign(start_width, L' ');
    } else if (!first) {
      line += L' ';
    }
    line.append(word.substr(0, width - line.size()));
    if (rest.empty()) lines.push_back(line);
  }
}

}  // namespace

TerminalHost terminal_host(const char* term, const char* tmux, const char* sty) {
  if (is_set(tmux) || starts_with(term, "tmux")) return TerminalHost::tmux;
  if (is_set(sty) || starts_with(term, "screen")) return TerminalHost::screen;
  return TerminalHost::plain;
}

bool may_ask_for_room(TerminalHost host, const char* resize_setting) {
  return host == TerminalHost::plain && !(resize_setting != nullptr && std::strcmp(resize_setting, "off") == 0);
}

std::optional<TerminalSize> room_to_ask_for(TerminalSize now) {
  if (now.rows <= 0 || now.cols <= 0) return std::nullopt;
  if (now.rows >= kScreenRowsWanted && now.cols >= kScreenColsWanted) return std::nullopt;
  return TerminalSize{std::max(now.rows, kScreenRowsWanted), std::max(now.cols, kScreenColsWanted)};
}

std::wstring_view too_small_notice(TerminalHost host, bool asked) {
  if (host == TerminalHost::tmux) return kTmuxNotice;
  return asked ? kAskedNotice : kPlainNotice;
}

std::vector<std::wstring> notice_lines(std::wstring_view notice, int cols) {
  std::vector<std::wstring> lines;
  while (true) {
    const std::size_t end = std::min(notice.find(L'\n'), notice.size());
    append_paragraph(lines, notice.substr(0, end), cols);
    if (end == notice.size()) break;
    notice.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace platform
