#pragma once
// Owners for the library's components and parsers, so that every way out of a function frees
// what it made.

#include <libical/ical.h>

#include <memory>

namespace ical {

struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct ParserFree {
  void operator()(icalparser* parser) const { icalparser_free(parser); }
};
using Parser = std::unique_ptr<icalparser, ParserFree>;

}  // namespace ical
