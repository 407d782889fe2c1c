#pragma once
// Context help: the help key (F1) shows the current help category's text from the help file
// in a window of its own (from row 2 as high as the text, at most to row 22; columns 4..75, the
// text one column off either border, 68 characters a line) in the help colours; PgUp/PgDn, Up/Down
// scroll a long text, Esc or Enter close it. The category is the last one pushed; menus push
// the selected item's category and forms the active field's for as long as they run.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/desk.hpp"

namespace kit {

// Define help: the help file, the key that calls it and the colours.
void define_help(Desk& desk, std::string file, Key key, HelpColors colors);
// Help title: shown on the help window's top border (empty: the category's own title), left or
// centred, in attr.
void help_title(Desk& desk, std::string_view title, TitlePlace place, std::uint8_t attr);
// Push help: the category becomes the current one (error 20 without define_help, 21 when 20
// categories are pushed already).
bool push_help(Desk& desk, int category);
// Pop help: the category pushed before becomes current again (error 22 when none is left).
bool pop_help(Desk& desk);
// The current category, 0 when none.
int current_help(Desk& desk);
// Shows the current category's help and waits until it is closed. False (error 20, 26 or 3)
// when there is no help, no readable file or no text for the category; a missing text shows a
// short notice instead.
bool show_help(Desk& desk);

// Pushes a category (when not 0) for its lifetime.
class HelpScope {
 public:
  HelpScope(Desk& desk, int category) : desk_(desk), pushed_(category != 0 && push_help(desk, category)) {}
  ~HelpScope() {
    if (pushed_) pop_help(desk_);
  }
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

 private:
  Desk& desk_;
  bool pushed_;
};

}  // namespace kit
