#pragma once
// "Suchbegriff": asks for a term and lists every appointment whose line holds it, the letters
// a..z in either case, the whole line searched (date and time digits too).

#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/files/colors.hpp"
#include "kit/desk.hpp"

namespace calendar {

// The search field's buffer: one blank at program start, then the last term entered without
// its trailing blanks, for the rest of the program run.
struct SearchField {
  std::string buffer = " ";
};

// Cuts the characters of code 32 and below from the end of the buffer and returns what stays
// with a..z as capitals.
std::string take_search_term(std::string& buffer);

// Whether the term (as take_search_term gives it) occurs in a blank followed by the piece,
// its a..z as capitals.
bool piece_matches(std::string_view piece, std::string_view term);

// The menu's "Suchbegriff": the form, then the hits in a window of the whole width.
void search(kit::Desk& desk, const ColorSet& colors, const std::filesystem::path& appointments, SearchField& field);

}  // namespace calendar
