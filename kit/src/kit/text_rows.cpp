#include "kit/text_rows.hpp"

#include <algorithm>
#include <utility>

namespace kit {
namespace {

// A word with the blanks that stand before it in the text.
struct Word {
  std::string_view gap;
  std::string_view word;
};

std::vector<Word> words_of(std::string_view body) {
  std::vector<Word> words;
  while (!body.empty()) {
    const std::size_t start = std::min(body.find_first_not_of(' '), body.size());
    const std::size_t end = std::min(body.find(' ', start), body.size());
    words.push_back({body.substr(0, start), body.substr(start, end - start)});
    body.remove_prefix(end);
  }
  return words;
}

// Where a piece of a long word may end: after its last '/', but not after a '/' that starts
// it, which would stand alone on its row; 0 for nowhere.
std::size_t after_last_slash(std::string_view fitting) {
  const std::size_t slash = fitting.rfind('/');
  return slash == std::string_view::npos || slash == 0 ? 0 : slash + 1;
}

// Fills rows from the left; the row being filled is the last one.
class RowFiller {
 public:
  RowFiller(std::string indent, std::size_t width) : indent_(std::move(indent)), width_(width) {
    rows_.push_back(indent_);
  }

  void add(const Word& w) {
    if (w.word.empty()) return add_trailing_blanks(w.gap);
    if (!fresh_ && row().size() + w.gap.size() + w.word.size() <= width_) {
      row().append(w.gap).append(w.word);
      return;
    }
    // A word that fits a fresh row goes there whole; a path is broken after a '/' instead, so
    // that it does not leave the rest of this row empty.
    if (w.word.size() <= room() && w.word.find('/') == std::string_view::npos) {
      if (!fresh_) new_row();
      row().append(w.word);
      fresh_ = false;
      return;
    }
    add_broken(w);
  }

  std::vector<std::string> rows() && {
    if (fresh_) rows_.pop_back();
    return std::move(rows_);
  }

 private:
  std::string& row() { return rows_.back(); }
  // What a row holds after its indent.
  std::size_t room() const { return width_ - indent_.size(); }

  void new_row() {
    rows_.push_back(indent_);
    fresh_ = true;
  }

  // Blanks at the end of the text stay only where they fit.
  void add_trailing_blanks(std::string_view gap) {
    if (!fresh_ && row().size() + gap.size() <= width_) row().append(gap);
  }

  // A path or a word no row can hold: as much as fits up to a '/' goes on the current row after
  // the gap, the rest on the next rows; a fresh row without a '/' that fits takes a cut piece.
  void add_broken(const Word& w) {
    std::string_view gap = fresh_ ? std::string_view() : w.gap;
    std::string_view rest = w.word;
    while (row().size() + gap.size() + rest.size() > width_) {
      const std::size_t free = width_ - std::min(width_, row().size() + gap.size());
      std::size_t cut = after_last_slash(rest.substr(0, free));
      if (cut == 0 && !fresh_) {
        new_row();
        gap = {};
        continue;
      }
      if (cut == 0) cut = free;
      row().append(gap).append(rest.substr(0, cut));
      rest.remove_prefix(cut);
      gap = {};
      new_row();
    }
    row().append(gap).append(rest);
    fresh_ = false;
  }

  std::string indent_;
  std::size_t width_;
  std::vector<std::string> rows_;
  bool fresh_ = true;  // the last row holds no word yet
};

}  // namespace

std::vector<std::string> text_rows(std::string_view text, std::size_t width) {
  if (width == 0) return {};
  std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
  // An indent that leaves no room for a character is no indent.
  if (lead >= width) lead = 0;
  RowFiller filler(std::string(text.substr(0, lead)), width);
  for (const Word& w : words_of(text.substr(lead))) filler.add(w);
  return std::move(filler).rows();
}

}  // namespace kit
