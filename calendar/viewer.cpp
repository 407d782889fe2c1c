#include "calendar/viewer.hpp"

#include <algorithm>
#include <string>

#include "calendar/dialogs.hpp"
#include "calendar/line_index.hpp"
#include "calendar/list_entries.hpp"
#include "calendar/records.hpp"
#include "kit/kit.hpp"
#include "platform/cp437.hpp"
#include "platform/cp437_literal.hpp"
#include "platform/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

namespace keys = platform::keys;

constexpr std::string_view kTitle = "┤ Alle Termine ├"_cp437;
constexpr std::string_view kNothingFound = "\n\n   * Es wurden keine Termine gefunden *    ";
constexpr std::string_view kVon = "   von ";
// Drawn from column 57, this covers [Bild↑]─[Bild↓] up to column 71 and leaves [ESC] behind it
// standing.
constexpr std::string_view kHintsGone = "───────────────"_cp437;
constexpr char kBorderLine = '\xC4';  // ─
constexpr long kPageRows = 18;
// Border columns, counted from the window's left corner.
constexpr int kCounterColumn = 3;
// kVon starts at column 3 and is seven characters long, so the count follows at column 10.
constexpr int kCountColumn = 10;
constexpr int kLeftHints = 42;
constexpr int kRightHints = 57;

// Each text is written over the one of the page before, so the left texts share one width and the
// right texts another. The empty left text belongs to a single page, where no other hint was
// drawn.
struct Hints {
  std::string_view left;
  std::string_view right;
};
constexpr Hints kOnePage = {"", "────────────────[ESC]─"_cp437};
constexpr Hints kFirstPage = {"────────[Ende]─"_cp437, "────────[Bild↓]─[ESC]─"_cp437};
constexpr Hints kMiddlePage = {"─[Pos1]─[Ende]─"_cp437, "[Bild↑]─[Bild↓]─[ESC]─"_cp437};
constexpr Hints kLastPage = {"─[Pos1]────────"_cp437, "[Bild↑]─────────[ESC]─"_cp437};

class Viewer {
 public:
  Viewer(kit::Desk& desk, std::uint8_t attr, const DigitLedLines& lines)
      : desk_(desk), attr_(attr), lines_(lines), count_(static_cast<long>(lines.size())) {
    // Stops at the first line that qualifies; page_loop needs to know only whether there is one.
    for (std::size_t i = 0; i < lines.size() && !any_shown_; ++i) any_shown_ = is_appointment_line(lines.piece(i));
  }

  void run() {
    kit::move_cursor(desk_, 0, 0);
    kit::clear_window(desk_);
    if (count_ > 0 && page_loop()) return;
    kit::print(desk_, kNothingFound);
    kit::wait_key(desk_);
  }

 private:
  // False when nothing can be shown; returns true after Esc otherwise.
  bool page_loop() {
    do {
      // Past the last line the position is held at the count while row_ runs on, so a short last
      // page also reaches 18 and waits. With 37 lines the stops come at 18, 36 and 37.
      position_ = std::min(position_, count_);
      draw_counter();
      if (row_ == kPageRows && !next_page()) return true;
      // Lines that show() passes over use up a page row too.
      ++row_;
      if (position_ < count_) show(lines_.piece(static_cast<std::size_t>(position_)));
      ++position_;
    } while (shown_ || any_shown_);
    return false;
  }

  void show(const std::string& piece) {
    if (!is_appointment_line(piece)) return;
    print_appointment_entry(desk_, piece);
    shown_ = true;
  }

  // The border's counter, "18 von 37"; the line under its widest extent is drawn afresh first,
  // so that no digit of a longer number stays.
  void draw_counter() {
    kit::border_text(desk_, std::string(static_cast<std::size_t>(counter_end() - 1), kBorderLine), kit::Border::bottom,
                     1, attr_);
    if (position_ >= 1000) {
      kit::border_text(desk_, platform::format("%ld von %ld", position_, count_), kit::Border::bottom, 1, attr_);
      return;
    }
    kit::border_text(desk_, kVon, kit::Border::bottom, kCounterColumn, attr_);
    // A three-digit position starts one column further left, so its last digit stays in column 4.
    kit::border_text(desk_, std::to_string(position_), kit::Border::bottom, position_ >= 100 ? 2 : kCounterColumn,
                     attr_);
    kit::border_text(desk_, std::to_string(count_), kit::Border::bottom, kCountColumn, attr_);
  }

  // The border column behind the counter when the position equals the count.
  int counter_end() const {
    // 37 lines give 12, so draw_counter redraws columns 1 to 11; 1234 lines give 14.
    if (count_ >= 1000) return 1 + static_cast<int>(platform::format("%ld von %ld", count_, count_).size());
    return kCountColumn + static_cast<int>(std::to_string(count_).size());
  }

  Hints hints() const {
    if (count_ <= kPageRows) return kOnePage;
    // position_ counts the lines already taken: of 37 lines, 18 is the first page, 36 still a
    // middle one and 37 the last.
    if (position_ <= kPageRows) return kFirstPage;
    if (position_ < count_) return kMiddlePage;
    return kLastPage;
  }

  // The wait at a full page; false on Esc.
  bool next_page() {
    const Hints h = hints();
    if (!h.left.empty()) kit::border_text(desk_, h.left, kit::Border::bottom, kLeftHints, attr_);
    kit::border_text(desk_, h.right, kit::Border::bottom, kRightHints, attr_);
    kit::cursor_visible(desk_, false);
    if (!act_on(kit::wait_key(desk_))) return false;
    kit::move_cursor(desk_, 0, 0);
    kit::clear_window(desk_);
    correct_position();
    kit::border_text(desk_, kHintsGone, kit::Border::bottom, kRightHints, attr_);
    kit::cursor_visible(desk_, false);
    row_ = 0;
    return true;
  }

  // False for Esc.
  bool act_on(keys::Key key) {
    switch (key) {
      case keys::kEsc: kit::cursor_visible(desk_, false); return false;
      case keys::kHome: position_ = 0; break;
      // 37 lines give 36, the start of the last page. 36 lines give the count itself, which
      // correct_position takes back to 18.
      case keys::kEnd: position_ = count_ / kPageRows * kPageRows; break;
      case keys::kUp:
      // A full page has moved the position on by 18, so 36 back is the start of the page before.
      case keys::kPgUp: position_ -= 2 * kPageRows; break;
      // Other keys, Bild↓ among them, keep the position, which already stands behind the page
      // shown.
      default: break;
    }
    return true;
  }

  void correct_position() {
    if (position_ >= count_) position_ = count_ / kPageRows * kPageRows;
    if (position_ >= count_) position_ = count_ - kPageRows;
    // Reached by Bild↑ on the first page (18 - 36 = -18) and by a list shorter than a page.
    if (position_ < 0) position_ = 0;
  }

  kit::Desk& desk_;
  std::uint8_t attr_;
  const DigitLedLines& lines_;
  long count_;
  long position_ = 0;  // the next line to show
  long row_ = 0;       // page rows used
  bool shown_ = false;
  bool any_shown_ = false;  // some line passes the display test
};

void print_read_error(kit::Desk& desk, const std::filesystem::path& path) {
  kit::print(desk, "\a");
  kit::print_rows(desk,
                  "  Fehler 207: Datei " + platform::utf8_to_cp437(path.string()) + " kann nicht gelesen werden! ");
}

}  // namespace

void view_file(kit::Desk& desk, std::uint8_t text_attr, const std::filesystem::path& path) {
  kit::cursor_visible(desk, false);
  const std::optional<DigitLedLines> lines = DigitLedLines::load(path);
  if (!lines) {
    print_read_error(desk, path);
    kit::wait_key(desk);
    return;
  }
  // Viewer holds only a reference to the lines, so they must live until run() returns.
  Viewer(desk, text_attr, *lines).run();
}

void all_appointments(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments) {
  const std::uint8_t text = colors.attribute(ColorSlot::text);
  if (!kit::open_window(desk, {.top = 1, .left = 0, .bottom = 23, .right = 79}, kit::Box::single,
                        kit::Colors::same(text)))
    error_exit(desk, 1);
  kit::title(desk, kTitle, kit::TitlePlace::centred, text);
  view_file(desk, text, appointments);
  kit::close_window(desk);
}

}  // namespace calendar
