#include "kit/form.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "kit/help.hpp"
#include "kit/keywait.hpp"

namespace kit {

namespace {

namespace keys = platform::keys;

struct CellPos {
  int row, col;
};

// Where each slot of a field's picture stands inside the window.
std::vector<CellPos> slot_positions(const Picture& picture, int row, int col) {
  // A line break gets an entry too, so that positions[i] belongs to slots[i]. The slots input,
  // break, input at row 2, column 5 give (2,5), (2,6) and (3,5).
  std::vector<CellPos> positions;
  int r = row, c = col;
  for (const auto& slot : picture.slots) {
    if (slot.kind == PictureSlot::Kind::line_break) {
      positions.push_back({r, c});
      ++r;
      c = col;
      continue;
    }
    positions.push_back({r, c++});
  }
  return positions;
}

// Restores the keys a form claimed and the cursor shape when the form ends.
class FormScope {
 public:
  FormScope(Desk& desk, std::vector<Key> claimed)
      : desk_(desk), clicks_(desk), claimed_(std::exchange(desk.keys().claimed, std::move(claimed))),
        start_line_(desk.screen().cursor().start_line) {}
  ~FormScope() {
    desk_.keys().claimed = std::move(claimed_);
    desk_.screen().cursor().start_line = start_line_;
  }
  FormScope(const FormScope&) = delete;
  FormScope& operator=(const FormScope&) = delete;

 private:
  Desk& desk_;
  ClickScope clicks_;
  std::vector<Key> claimed_;
  std::uint8_t start_line_;
};

}  // namespace

Form::Form(Desk& desk, std::uint8_t field_attr, std::uint8_t active_attr)
    : desk_(desk), field_attr_(field_attr), active_attr_(active_attr) {}

Form& Form::field(int row, int column, std::string& buffer, std::string_view picture, int tag, Start start,
                  int help) {
  auto parsed = parse_picture(picture);
  if (!parsed) {
    invalid_ = true;
    desk_.set_error(Error::invalid_format);
    return *this;
  }
  fields_.push_back(Field{row, column, &buffer,
                          FieldEdit(std::move(*parsed), start == Start::from_buffer ? buffer : std::string()), tag,
                          help, 0});
  return *this;
}

Form& Form::hot_key(Key key) {
  if (!fields_.empty()) fields_.back().hot_key = key;
  return *this;
}

Form& Form::key_function(KeyFunction function) {
  key_function_ = std::move(function);
  return *this;
}

void Form::draw(std::size_t index, bool active) {
  const Window* window = desk_.active();
  const Field& field = fields_[index];
  const auto in = window->inside();
  const auto positions = slot_positions(field.edit.picture(), field.row, field.col);
  const std::uint8_t attr = active ? active_attr_ : field_attr_;
  int input = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const auto& slot = field.edit.picture().slots[i];
    if (slot.kind == PictureSlot::Kind::line_break) continue;
    const auto [r, c] = positions[i];
    if (r < 0 || r >= in.height() || c < 0 || c >= in.width()) continue;
    const std::uint8_t ch =
        slot.is_input() ? static_cast<std::uint8_t>(field.edit.text()[static_cast<std::size_t>(input++)]) : slot.ch;
    desk_.put(in.top + r, in.left + c, ch, attr);
  }
}

void Form::place_cursor(std::size_t index) {
  Window* window = desk_.active();
  const Field& field = fields_[index];
  const auto positions = slot_positions(field.edit.picture(), field.row, field.col);
  const auto [r, c] = positions[static_cast<std::size_t>(field.edit.picture().slot_of_input(field.edit.pos()))];
  const auto in = window->inside();
  window->row = std::clamp(r, 0, in.height() - 1);
  window->col = std::clamp(c, 0, in.width() - 1);
  desk_.sync_cursor();
}

bool Form::claim(Key key, std::size_t& current) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].hot_key == 0 || fields_[i].hot_key != key) continue;
    current = i;
    fields_[i].edit.home();
    return true;
  }
  return false;
}

bool Form::click(std::size_t& current) {
  const auto in = desk_.active()->inside();
  const int row = desk_.mouse().click_row - in.top, col = desk_.mouse().click_col - in.left;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const auto& picture = fields_[i].edit.picture();
    const auto positions = slot_positions(picture, fields_[i].row, fields_[i].col);
    for (int n = 0; n < picture.stored_length(); ++n) {
      const auto p = positions[static_cast<std::size_t>(picture.slot_of_input(n))];
      if (p.row != row || p.col != col) continue;
      current = i;
      fields_[i].edit.set_pos(n);
      return true;
    }
  }
  return false;
}

int Form::run() {
  if (!desk_.active()) {
    desk_.set_error(Error::no_active_window);
    return -1;
  }
  if (invalid_) {
    desk_.set_error(Error::invalid_format);
    return -1;
  }
  if (fields_.empty()) {
    desk_.set_error(Error::no_fields);
    return -1;
  }
  std::vector<Key> claimed;
  for (const auto& field : fields_)
    if (field.hot_key != 0) claimed.push_back(field.hot_key);
  FormScope scope(desk_, std::move(claimed));

  for (std::size_t i = 0; i < fields_.size(); ++i) draw(i, false);
  std::size_t current = 0;
  bool insert = false;
  for (;;) {
    draw(current, true);
    place_cursor(current);
    std::optional<HelpScope> help;
    help.emplace(desk_, fields_[current].help);
    const Key key = key_function_ ? key_function_(desk_) : get_key(desk_);
    help.reset();
    last_key_ = key;
    const std::size_t before = current;
    auto& edit = fields_[current].edit;
    const bool last = current + 1 == fields_.size();
    if (key == keys::kEsc) {
      desk_.set_error(Error::escape);
      return -1;
    }
    if ((key == keys::kEnter && last) || key == keys::kCtrlEnter) break;
    if (key == keys::kEnter || key == keys::kTab || key == keys::kDown) {
      current = (current + 1) % fields_.size();
      fields_[current].edit.home();
    } else if (key == keys::kShiftTab || key == keys::kUp) {
      current = (current + fields_.size() - 1) % fields_.size();
      fields_[current].edit.home();
    } else if (key == keys::kLeft) {
      edit.left();
    } else if (key == keys::kRight) {
      edit.right();
    } else if (key == keys::kHome) {
      edit.home();
    } else if (key == keys::kEnd) {
      edit.end();
    } else if (key == keys::kBackspace) {
      edit.backspace();
    } else if (key == keys::kDelete) {
      edit.del();
    } else if (key == keys::kInsert) {
      insert = !insert;
      desk_.screen().cursor().start_line = insert ? 0 : 6;
    } else if (key == kMouseClick) {
      click(current);
    } else if (claim(key, current)) {
    } else {
      const std::uint8_t ch = keys::char_of(key);
      if (ch < 0x20 || !edit.type(ch, insert)) desk_.terminal().bell();
    }
    if (before != current) draw(before, false);
  }
  draw(current, false);
  for (auto& field : fields_)
    if (field.edit.changed()) *field.buffer = field.edit.text();
  desk_.set_error(Error::none);
  return fields_[current].tag;
}

int read_text_field(Desk& desk, std::string_view picture, std::string& buffer) {
  Window* window = desk.active();
  if (!window) {
    desk.set_error(Error::no_active_window);
    return -1;
  }
  std::string typed;
  Form form(desk, window->attr, window->attr);
  form.field(window->row, window->col, typed, picture, 0);
  if (form.run() < 0) return desk.last_error() == static_cast<int>(Error::escape) ? 1 : -1;
  const auto end = typed.find_last_not_of(' ');
  buffer = end == std::string::npos ? std::string() : typed.substr(0, end + 1);
  return 0;
}

}  // namespace kit
