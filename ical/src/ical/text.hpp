#pragma once
// The texts of entries as they pass between the data files and event summaries.

#include <string>
#include <string_view>

namespace ical {

// The text without the blanks that pad it.
std::string_view trim_trailing_blanks(std::string_view text);

// A summary (UTF-8) as an entry text in code page 437: line breaks and tabs become blanks,
// characters the code page lacks become '?'. Cutting to the field's width is the record's.
std::string entry_text(std::string_view summary);

}  // namespace ical
