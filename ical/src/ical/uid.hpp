#pragma once
// Event identifiers that stay the same from one export to the next: they are made from the
// line's content and its place among equal lines, so an unchanged line keeps its identifier
// and two equal lines get two.

#include <cstddef>
#include <string>
#include <string_view>

namespace ical {

// "<16 hex digits of the line's hash>-<equal lines before it>@kalmerix"
std::string line_uid(std::string_view line, std::size_t equal_before);

}  // namespace ical
