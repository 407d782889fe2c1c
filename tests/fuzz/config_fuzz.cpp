// Fuzz target: one input is a configuration file. Read piece by piece as the program reads it,
// every piece goes over the printer name and page length; the page length must stay in its
// range and the printer name must come out trimmed.

#include <cstdint>
#include <string>

#include "calendar/files/settings.hpp"
#include "calendar/printing/printer_name.hpp"
#include "platform/files/dos_text.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

bool blank_or_control(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::check;
  const platform::UniqueFd fd = fuzzsupport::memory_file(fuzzsupport::as_text(data, size));
  platform::DosTextReader reader(fd.get());
  calendar::Settings settings;
  std::string line;
  while (reader.next(line)) {
    calendar::apply_config_line(line, settings);
    check(settings.page_length >= calendar::kMinPageLength && settings.page_length <= 32767,
          "page length outside its range");
    const std::string& printer = settings.printer;
    check(printer.empty() || (!blank_or_control(printer.front()) && !blank_or_control(printer.back())),
          "printer name not trimmed");
    if (line.find("PRINTER=") != std::string::npos)
      check(calendar::shown_printer_name(printer).size() + 8 <= line.size(),
            "printer name longer than the rest of its line");
  }
  return 0;
}
