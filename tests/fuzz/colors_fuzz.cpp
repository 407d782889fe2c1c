// Fuzz target: one input is a colour file's text. The numbers read over a set must come back
// the same when the set is written as a colour file and read again, and the black-and-white
// mapping must leave its own attributes as they are.

#include <cstdint>
#include <string>

#include "calendar/files/colors.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::check;
  const std::string_view text = fuzzsupport::as_text(data, size);
  calendar::ColorSet read = calendar::default_colors();
  calendar::read_color_text(text, read);
  for (const std::int16_t value : read.slots) check(value >= -99 && value <= 999, "value wider than three places");

  const std::string file = calendar::color_file_text(read);
  calendar::ColorSet again = calendar::color_set(2);
  calendar::read_color_text(file, again);
  check(again == read, "colour file does not read back as written");

  for (int slot = 0; slot < calendar::kColorSlots; ++slot) {
    const std::uint8_t attr = read.attribute(static_cast<calendar::ColorSlot>(slot));
    const std::uint8_t mono = calendar::black_and_white(attr);
    check(calendar::black_and_white(mono) == mono, "a black-and-white attribute changes when mapped again");
  }
  return 0;
}
