#include "calendar/screens/search.hpp"

#include <algorithm>
#include <cstring>

#include "calendar/data/records.hpp"
#include "calendar/files/input_file.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/listed_records.hpp"
#include "calendar/screens/page_break.hpp"
#include "kit/kit.hpp"
#include "platform/files/dos_text.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kTitle = "┤ Suchbegriff ├"_cp437;
constexpr std::string_view kPrompt = "Suchbegriff:";
constexpr std::string_view kNothingFound = "\n\n   * Es wurden keine Termine gefunden *    ";
constexpr std::string_view kPageBreak = "Weiter mit Return";
constexpr std::string_view kPageBreakGone = "─────────────────"_cp437;
constexpr int kPageBreakColumn = 57;
constexpr int kPageRows = 18;
const std::string kFieldPicture(50, '*');

bool open_search_window(kit::Desk& desk, std::uint8_t text) {
  if (!kit::open_window(desk, {.top = 1, .left = 0, .bottom = 23, .right = 79}, kit::Box::single,
                        kit::Colors::same(text)))
    return false;
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  kit::cursor_visible(desk, false);
  return true;
}

// The one-field form; false when it was left with Esc. Alt+S is no field hot key here: it
// stays the DOS shell's, and with one field there is nowhere else the cursor could be.
bool ask_term(kit::Desk& desk, const ColorSet& colors, SearchField& field) {
  const std::uint8_t form_attr = colors.attribute(ColorSlot::form);
  kit::print_at(desk, 2, 3, colors.attribute(ColorSlot::text), kPrompt);
  kit::Form form(desk, form_attr, form_attr);
  form.field(2, 17, field.buffer, kFieldPicture, 1, kit::Start::remembered);
  form.key_function(form_key_filter());
  kit::cursor_visible(desk, true);
  const int result = form.run();
  kit::cursor_visible(desk, false);
  if (result < 0 && desk.last_error() != kit::Error::escape) error_exit(desk, 1);
  return result >= 0;
}

class HitList {
 public:
  HitList(kit::Desk& desk, std::uint8_t attr) : desk_(desk), attr_(attr), window_(desk) {}

  // False when the user ended the list with Esc at a page break.
  bool before_line() { return rows_ < kPageRows || page_break(); }

  // A matching piece counts even when it is no appointment and shows nothing. False when the
  // user ended the list with Esc at the break its entry had to wait for.
  bool hit(std::string_view piece) {
    found_ = true;
    if (!is_appointment_line(piece)) {
      ++rows_;
      return true;
    }
    const int rows = window_rows(desk_, appointment_entry_width(piece));
    if (!window_.fit(rows) && !page_break()) return false;
    ++rows_;
    print_appointment_entry(desk_, piece);
    window_.wrote(rows);
    return true;
  }

  bool found() const { return found_; }

 private:
  bool page_break() {
    kit::border_text(desk_, kPageBreak, kit::Border::bottom, kPageBreakColumn, attr_);
    kit::cursor_visible(desk_, true);
    const bool go_on = kit::wait_key(desk_) != platform::keys::kEsc;
    kit::cursor_visible(desk_, false);
    if (go_on) kit::border_text(desk_, kPageBreakGone, kit::Border::bottom, kPageBreakColumn, attr_);
    rows_ = 0;
    window_.restart();
    return go_on;
  }

  kit::Desk& desk_;
  std::uint8_t attr_;
  RowsSinceBreak window_;
  int rows_ = 0;
  bool found_ = false;
};

// False after Esc at a page break: the window is to close at once.
bool list_hits(kit::Desk& desk, std::uint8_t attr, int fd, std::string_view term) {
  HitList hits(desk, attr);
  platform::DosTextReader reader(fd);
  std::string_view piece;
  while (reader.next(piece)) {
    if (!hits.before_line()) return false;
    if (piece_matches(piece, term) && !hits.hit(piece)) return false;
  }
  if (!hits.found()) kit::print(desk, kNothingFound);
  return true;
}

void print_read_error(kit::Desk& desk, const std::filesystem::path& path) {
  kit::print(desk, "\a");
  kit::print_rows(desk,
                  "  Fehler 217: Datei " + platform::utf8_to_cp437(path.string()) + " kann nicht gelesen werden! ");
}

// Searches and lists; false when the window is to close without a further key.
bool run_search(kit::Desk& desk, std::uint8_t text, const std::filesystem::path& appointments, std::string_view term) {
  InputFile file(appointments);
  if (!file.is_open()) {
    print_read_error(desk, appointments);
    return true;
  }
  return list_hits(desk, text, file.fd(), term);
}

// The longest piece the search looks through, behind its leading blank.
constexpr std::size_t kSearchedPiece = 2 * platform::DosTextReader::kMaxPiece - 1;

// Whether the text from at on holds the term (its a..z as capitals), the text's a..z in
// either case.
bool holds_folded_at(std::string_view text, std::size_t at, std::string_view term) {
  if (term.size() > text.size() - at) return false;
  for (std::size_t k = 0; k < term.size(); ++k) {
    if (platform::upper(text[at + k]) != term[k]) return false;
  }
  return true;
}

// Whether the byte first occurs in the text with the rest of the term right behind it.
bool holds_first_then(std::string_view text, char first, std::string_view rest) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; at < end;) {
    const auto* hit = static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(end - at)));
    if (hit == nullptr) return false;
    const auto after = static_cast<std::size_t>(hit - begin) + 1;
    if (holds_folded_at(text, after, rest)) return true;
    at = hit + 1;
  }
  return false;
}

}  // namespace

std::string take_search_term(std::string& buffer) {
  while (!buffer.empty() && static_cast<unsigned char>(buffer.back()) <= ' ') buffer.pop_back();
  return platform::upper(buffer);
}

bool piece_matches(std::string_view piece, std::string_view term) {
  if (term.size() > piece.size() + 1) return false;
  if (term.empty()) return true;
  // The piece is searched as far as a piece can reach: the blank before it and this much.
  piece = piece.substr(0, std::min(piece.size(), kSearchedPiece));
  const std::string_view rest = term.substr(1);
  if (term[0] == ' ' && holds_folded_at(piece, 0, rest)) return true;
  // The term's first letter in either case, found by the library's byte search: most lines
  // are left after a look at none but those bytes.
  const char first = term[0];
  if (first >= 'a' && first <= 'z') return false;  // no letter of the piece is compared in small
  if (first < 'A' || first > 'Z') return holds_first_then(piece, first, rest);
  return holds_first_then(piece, first, rest) || holds_first_then(piece, static_cast<char>(first - 'A' + 'a'), rest);
}

void search(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments, SearchField& field) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!open_search_window(desk, text)) error_exit(desk, 1);
  if (ask_term(desk, colors, field)) {
    kit::move_cursor(desk, 4, 3);
    const std::string term = take_search_term(field.buffer);
    if (run_search(desk, text, appointments, term)) kit::wait_key(desk);
  }
  kit::close_window(desk);
}

}  // namespace calendar
