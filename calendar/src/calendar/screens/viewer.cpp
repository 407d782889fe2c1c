#include "calendar/screens/viewer.hpp"

#include <algorithm>
#include <string>

#include "calendar/data/records.hpp"
#include "calendar/files/line_index.hpp"
#include "calendar/screens/dialogs.hpp"
#include "calendar/screens/listed_records.hpp"
#include "calendar/screens/viewer_pages.hpp"
#include "kit/kit.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

namespace keys = platform::keys;

constexpr std::string_view kTitle = "┤ Alle Termine ├"_cp437;
constexpr std::string_view kNothingFound = "\n\n   * Es wurden keine Termine gefunden *    ";
constexpr std::string_view kVon = "   von ";
constexpr std::string_view kHintsGone = "───────────────"_cp437;
constexpr char kBorderLine = '\xC4';  // ─
constexpr long kPageLines = 18;
// Border columns, counted from the window's left corner.
constexpr int kCounterColumn = 3;
constexpr int kCountColumn = 10;
constexpr int kLeftHints = 42;
constexpr int kRightHints = 57;

struct Hints {
  std::string_view left;
  std::string_view right;
};
constexpr Hints kOnePage = {"", "────────────────[ESC]─"_cp437};
constexpr Hints kFirstPage = {"────────[Ende]─"_cp437, "────────[Bild↓]─[ESC]─"_cp437};
constexpr Hints kMiddlePage = {"─[Pos1]─[Ende]─"_cp437, "[Bild↑]─[Bild↓]─[ESC]─"_cp437};
constexpr Hints kLastPage = {"─[Pos1]────────"_cp437, "[Bild↑]─────────[ESC]─"_cp437};

// The room of a page: 18 lines, and the window's rows below the first, which the line end that
// begins every entry leaves empty.
PageRoom page_room(kit::Desk& desk) {
  const auto window = kit::active_window(desk);
  const int height = window ? window->inside.height() : platform::kScreenRows;
  return {kPageLines, height - 1};
}

class Viewer {
 public:
  Viewer(kit::Desk& desk, std::uint8_t attr, const DigitLedLines& lines)
      : desk_(desk),
        attr_(attr),
        lines_(lines),
        pages_(static_cast<long>(lines.size()), page_room(desk),
               {[this](long i) { return rows_of(i); },
                [this](long from, long to) {
                  return lines_.any_may_reach_past_62(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
                }}),
        any_shown_(lines.any_appointment()) {}

  void run() {
    kit::move_cursor(desk_, 0, 0);
    kit::clear_window(desk_);
    if (any_shown_) return page_loop();
    if (pages_.count() > 0) draw_counter(0);
    kit::print(desk_, kNothingFound);
    kit::wait_key(desk_);
  }

 private:
  // Until Esc.
  void page_loop() {
    long start = 0;
    for (;;) {
      const long end = show_page(start);
      draw_hints(start, end);
      kit::cursor_visible(desk_, false);
      const keys::Key key = kit::wait_key(desk_);
      if (key == keys::kEsc) {
        kit::cursor_visible(desk_, false);
        return;
      }
      start = next_start(key, start, end);
      kit::move_cursor(desk_, 0, 0);
      kit::clear_window(desk_);
      kit::border_text(desk_, kHintsGone, kit::Border::bottom, kRightHints, attr_);
      kit::cursor_visible(desk_, false);
    }
  }

  // Writes the page's entries, as the file holds them now; returns its end.
  long show_page(long start) {
    lines_.read_afresh();
    const long end = pages_.end_of(start);
    for (long i = start; i < end; ++i) {
      const std::string piece = lines_.piece(static_cast<std::size_t>(i));
      if (is_appointment_line(piece)) print_appointment_entry(desk_, piece);
    }
    draw_counter(end);
    return end;
  }

  int rows_of(long index) {
    const std::string piece = lines_.piece(static_cast<std::size_t>(index));
    return is_appointment_line(piece) ? window_rows(desk_, appointment_entry_width(piece)) : 0;
  }

  // Pos1 the first page, Ende the last, Bild↑ and cursor up the page before the one shown
  // (before a last page, the one before the fullest page that ends the list), every other key
  // the next one; past the last page comes the last page again.
  long next_start(keys::Key key, long start, long end) const {
    switch (key) {
      case keys::kHome: return 0;
      case keys::kEnd: return pages_.last_start();
      case keys::kUp:
      case keys::kPgUp:
        if (end >= pages_.count()) return pages_.start_before(pages_.start_before(end));
        return pages_.start_before(start);
      default: return end < pages_.count() ? end : pages_.last_start();
    }
  }

  // The border's counter, "18 von 37": the number of the page's last line. The line under its
  // widest extent is drawn afresh first, so that no digit of a longer number stays.
  void draw_counter(long position) {
    const long count = pages_.count();
    kit::border_text(desk_, std::string(static_cast<std::size_t>(counter_end() - 1), kBorderLine), kit::Border::bottom,
                     1, attr_);
    if (position >= 1000) {
      kit::border_text(desk_, platform::format("%ld von %ld", position, count), kit::Border::bottom, 1, attr_);
      return;
    }
    kit::border_text(desk_, kVon, kit::Border::bottom, kCounterColumn, attr_);
    kit::border_text(desk_, std::to_string(position), kit::Border::bottom, position >= 100 ? 2 : kCounterColumn, attr_);
    kit::border_text(desk_, std::to_string(count), kit::Border::bottom, kCountColumn, attr_);
  }

  // The border column behind the counter when the position equals the count.
  int counter_end() const {
    const long count = pages_.count();
    if (count >= 1000) return 1 + static_cast<int>(platform::format("%ld von %ld", count, count).size());
    return kCountColumn + static_cast<int>(std::to_string(count).size());
  }

  void draw_hints(long start, long end) {
    const Hints h = hints(start, end);
    if (!h.left.empty()) kit::border_text(desk_, h.left, kit::Border::bottom, kLeftHints, attr_);
    kit::border_text(desk_, h.right, kit::Border::bottom, kRightHints, attr_);
  }

  Hints hints(long start, long end) const {
    if (pages_.one_page()) return kOnePage;
    if (start == 0) return kFirstPage;
    if (end < pages_.count()) return kMiddlePage;
    return kLastPage;
  }

  kit::Desk& desk_;
  std::uint8_t attr_;
  const DigitLedLines& lines_;
  ViewerPages pages_;
  bool any_shown_;  // some line passes the display test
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
