#include "kit/form.hpp"

#include <algorithm>
#include <utility>

#include "kit/desk_state.hpp"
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
      : desk_(desk),
        clicks_(desk),
        claimed_(std::exchange(inner(desk).keys.claimed, std::move(claimed))),
        start_line_(inner(desk).screen.cursor().start_line) {}
  ~FormScope() {
    inner(desk_).keys.claimed = std::move(claimed_);
    inner(desk_).screen.cursor().start_line = start_line_;
  }
  FormScope(const FormScope&) = delete;
  FormScope& operator=(const FormScope&) = delete;

 private:
  Desk& desk_;
  ClickScope clicks_;
  std::vector<Key> claimed_;
  std::uint8_t start_line_;
};

// The keys that edit within the current field.
struct EditKey {
  Key key;
  void (FieldEdit::*apply)();
};

constexpr EditKey kEditKeys[] = {
    {keys::kLeft, &FieldEdit::left}, {keys::kRight, &FieldEdit::right},         {keys::kHome, &FieldEdit::home},
    {keys::kEnd, &FieldEdit::end},   {keys::kBackspace, &FieldEdit::backspace}, {keys::kDelete, &FieldEdit::del},
};

}  // namespace

Form::Form(Desk& desk, std::uint8_t field_attr, std::uint8_t active_attr)
    : desk_(desk), field_attr_(field_attr), active_attr_(active_attr) {}

Form& Form::field(int row, int column, std::string& buffer, std::string_view picture, int tag, Start start, int help) {
  auto parsed = parse_picture(picture);
  if (!parsed) {
    invalid_ = true;
    desk_.set_error(Error::invalid_format);
    return *this;
  }
  fields_.push_back(
      Field{row, column, &buffer,
            FieldEdit(std::move(*parsed), start == Start::empty ? std::string() : buffer, start == Start::remembered),
            tag, help, 0});
  return *this;
}

Form& Form::hot_key(Key key) {
  if (!fields_.empty()) fields_.back().hot_key = key;
  return *this;
}

Form& Form::key_function(KeyFunction function) {
  if (!function) return key_function(FieldKeyFunction());
  return key_function(
      FieldKeyFunction([function = std::move(function)](Desk& desk, const Picture&) { return function(desk); }));
}

Form& Form::key_function(FieldKeyFunction function) {
  key_function_ = std::move(function);
  return *this;
}

void Form::draw(std::size_t index, bool active) {
  const Window* window = inner(desk_).active();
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
  Window* window = inner(desk_).active();
  const Field& field = fields_[index];
  const auto cell = field.edit.picture().cell_of_input(field.edit.pos());
  const auto in = window->inside();
  window->row = std::clamp(field.row + cell.row, 0, in.height() - 1);
  window->col = std::clamp(field.col + cell.col, 0, in.width() - 1);
  inner(desk_).sync_cursor();
  // A dialog opened from a hot key or the help may have hidden it.
  inner(desk_).screen.cursor().visible = true;
}

void Form::enter_field(std::size_t index) {
  current_ = index;
  fields_[current_].edit.home();
}

Form::Step Form::abandon() {
  desk_.set_error(Error::escape);
  return Step::abandon;
}

Form::Step Form::finish() { return Step::complete; }

Form::Step Form::enter() { return current_ + 1 == fields_.size() ? Step::complete : next_field(); }

Form::Step Form::next_field() {
  enter_field((current_ + 1) % fields_.size());
  return Step::go_on;
}

Form::Step Form::previous_field() {
  enter_field((current_ + fields_.size() - 1) % fields_.size());
  return Step::go_on;
}

// Up and Down move between the rows of a field of several rows, beyond them to the neighbour.
Form::Step Form::up() {
  fields_[current_].edit.keep();
  return fields_[current_].edit.up() ? Step::go_on : previous_field();
}
Form::Step Form::down() {
  fields_[current_].edit.keep();
  return fields_[current_].edit.down() ? Step::go_on : next_field();
}

Form::Step Form::switch_insert() {
  insert_ = !insert_;
  inner(desk_).screen.cursor().start_line = insert_ ? 0 : 6;
  return Step::go_on;
}

// A click on an input position puts the cursor there; elsewhere it does nothing.
Form::Step Form::click() {
  const auto in = inner(desk_).active()->inside();
  const int row = inner(desk_).mouse.click_row - in.top, col = inner(desk_).mouse.click_col - in.left;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const auto& picture = fields_[i].edit.picture();
    const auto positions = slot_positions(picture, fields_[i].row, fields_[i].col);
    for (int n = 0; n < picture.stored_length(); ++n) {
      const auto p = positions[static_cast<std::size_t>(picture.slot_of_input(n))];
      if (p.row != row || p.col != col) continue;
      current_ = i;
      fields_[i].edit.keep();
      fields_[i].edit.set_pos(n);
      return Step::go_on;
    }
  }
  return Step::go_on;
}

// A field's hot key enters that field; any other key is typed into the current one (a bell when
// the picture refuses it or the field is full).
Form::Step Form::hot_key_or_character(Key key) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].hot_key != 0 && fields_[i].hot_key == key) {
      enter_field(i);
      return Step::go_on;
    }
  }
  const std::uint8_t ch = keys::char_of(key);
  if (ch < 0x20 || !fields_[current_].edit.type(ch, insert_)) inner(desk_).terminal.bell();
  return Step::go_on;
}

Form::Step Form::handle(Key key) {
  static constexpr KeyAction kFormKeys[] = {
      {keys::kEsc, &Form::abandon}, {keys::kCtrlEnter, &Form::finish},
      {keys::kEnter, &Form::enter}, {keys::kTab, &Form::next_field},
      {keys::kDown, &Form::down},   {keys::kShiftTab, &Form::previous_field},
      {keys::kUp, &Form::up},       {keys::kInsert, &Form::switch_insert},
      {kMouseClick, &Form::click},
  };
  for (const auto& action : kFormKeys)
    if (action.key == key) return (this->*action.handle)();
  for (const auto& edit : kEditKeys) {
    if (edit.key == key) {
      fields_[current_].edit.keep();
      (fields_[current_].edit.*edit.apply)();
      return Step::go_on;
    }
  }
  return hot_key_or_character(key);
}

bool Form::ready() {
  if (!inner(desk_).active()) return desk_.fail(Error::no_active_window);
  if (invalid_) return desk_.fail(Error::invalid_format);
  if (fields_.empty()) return desk_.fail(Error::no_fields);
  return true;
}

std::vector<Key> Form::hot_keys() const {
  std::vector<Key> claimed;
  for (const auto& field : fields_)
    if (field.hot_key != 0) claimed.push_back(field.hot_key);
  return claimed;
}

// The current field's help category is the current one while the form waits for its key.
Key Form::next_key() {
  const HelpScope help(desk_, fields_[current_].help);
  return key_function_ ? key_function_(desk_, fields_[current_].edit.picture()) : get_key(desk_);
}

// Completion: every field the user changed hands its characters to its buffer.
int Form::complete() {
  draw(current_, false);
  for (auto& field : fields_)
    if (field.edit.changed()) *field.buffer = field.edit.text();
  desk_.set_error(Error::none);
  return fields_[current_].tag;
}

int Form::run() {
  if (!ready()) return -1;
  const FormScope scope(desk_, hot_keys());
  for (std::size_t i = 0; i < fields_.size(); ++i) draw(i, false);
  current_ = 0;
  insert_ = false;
  for (;;) {
    draw(current_, true);
    place_cursor(current_);
    const std::size_t before = current_;
    last_key_ = next_key();
    const Step step = handle(last_key_);
    if (step == Step::abandon) return -1;
    if (step == Step::complete) return complete();
    if (before != current_) draw(before, false);
  }
}

int read_text_field(Desk& desk, std::string_view picture, std::string& buffer) {
  Window* window = inner(desk).active();
  if (!window) {
    desk.set_error(Error::no_active_window);
    return -1;
  }
  std::string typed;
  Form form(desk, window->attr, window->attr);
  form.field(window->row, window->col, typed, picture, 0);
  if (form.run() < 0) return desk.last_error() == Error::escape ? 1 : -1;
  const auto end = typed.find_last_not_of(' ');
  buffer = end == std::string::npos ? std::string() : typed.substr(0, end + 1);
  return 0;
}

}  // namespace kit
