// Fuzz target: one input is a form of one to three fields and the keys a user types into it.
// The first byte chooses the number of fields, how they start and where they stand; then come
// the fields' pictures and the key script, separated by NUL bytes (missing or empty pictures are those
// of the appointment entry). Script bytes below 0x20 are editing, moving, help and hot keys or
// a mouse click (0x1F, then row and column); the others are typed characters. Running the form
// must end at the Esc after the script, give -1 with every buffer as it was or the tag of a
// field with every buffer as it was or filled to its picture, and closing the window must put
// the screen back as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/form.hpp"
#include "kit/help.hpp"
#include "kit/picture.hpp"
#include "kit/window.hpp"
#include "platform/terminal/headless_terminal.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

namespace keys = platform::keys;
using fuzzsupport::check;

const std::string kDefaultPictures[] = {"<0123>#'.'<01>#'.'##", "<012>#':'<012345>#",
                                        std::string(33, '?') + "\n" + std::string(33, '?')};
const std::string kStartText =
    "150395 1400 Zahnarzt Dr. M\x81ller, Hauptstra\xE1"
    "e 7";

constexpr keys::Key kScriptKeys[] = {keys::kEnter,
                                     keys::kTab,
                                     keys::kShiftTab,
                                     keys::kUp,
                                     keys::kDown,
                                     keys::kLeft,
                                     keys::kRight,
                                     keys::kHome,
                                     keys::kEnd,
                                     keys::kBackspace,
                                     keys::kDelete,
                                     keys::kInsert,
                                     keys::kF1,
                                     keys::kPgDn,
                                     keys::kPgUp,
                                     keys::alt('d'),
                                     keys::alt('u'),
                                     keys::alt('e'),
                                     keys::kCtrlEnter,
                                     keys::kF10,
                                     keys::ctrl('y'),
                                     keys::kF9,
                                     keys::kCtrlHome,
                                     keys::kCtrlEnd,
                                     keys::kEsc,
                                     keys::from_char(0xE1),
                                     keys::from_char(0x81),
                                     keys::from_char('7'),
                                     keys::from_char(' '),
                                     keys::from_char('a'),
                                     keys::from_char('~')};
constexpr std::uint8_t kClick = 0x1F;

// A help file in the scratch directory with a text for each field.
const std::string& help_file() {
  static const std::string path = [] {
    const auto file = fuzzsupport::work_dir() / "FORM.HLP";
    fuzzsupport::put(file,
                     "@1 Datum\r\nDas ~Datum~ des Termins.\r\n@2 Uhrzeit\r\nStunde und Minute.\r\n"
                     "@3 Eintragung\r\nDer Text.\r\n");
    return file.string();
  }();
  return path;
}

void push_script(platform::HeadlessTerminal& terminal, std::string_view script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(script[i]);
    if (byte == kClick && i + 2 < script.size()) {
      terminal.push_click(static_cast<std::uint8_t>(script[i + 1]) % 25, static_cast<std::uint8_t>(script[i + 2]) % 80);
      i += 2;
    } else if (byte < 0x20) {
      terminal.push_key(kScriptKeys[byte % std::size(kScriptKeys)]);
    } else {
      terminal.push_key(keys::from_char(byte));
    }
  }
  // Esc leaves a help window first, then the form.
  terminal.push_keys({keys::kEsc, keys::kEsc});
}

struct FieldCase {
  std::string picture;
  std::string buffer;
  std::optional<kit::Picture> parsed;
};

void check_buffer(const FieldCase& field, const std::string& after, bool started_from_buffer) {
  if (after == field.buffer) return;
  check(field.parsed.has_value(), "buffer of an invalid field changed");
  check(static_cast<int>(after.size()) == field.parsed->stored_length(), "buffer not filled to the picture");
  if (started_from_buffer) return;
  for (int n = 0; n < field.parsed->stored_length(); ++n) {
    const auto ch = static_cast<std::uint8_t>(after[static_cast<std::size_t>(n)]);
    const auto& slot = field.parsed->slots[static_cast<std::size_t>(field.parsed->slot_of_input(n))];
    check(ch == ' ' || kit::accepts(slot, ch), "buffer holds a character its picture refuses");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzzsupport::as_text(data, size);
  const std::uint8_t header = input.empty() ? 0 : static_cast<std::uint8_t>(input.front());
  if (!input.empty()) input.remove_prefix(1);
  const std::size_t count = 1 + header % 3;
  const bool from_buffer = (header & 0x04) != 0;
  const int column = (header & 0x08) ? 2 + (header >> 4) * 3 : 14;
  auto parts = fuzzsupport::split(input, count + 1);
  const std::string script = parts.back();
  parts.pop_back();

  std::vector<FieldCase> fields(count);
  for (std::size_t i = 0; i < count; ++i) {
    fields[i].picture = i < parts.size() && !parts[i].empty() ? parts[i] : kDefaultPictures[i];
    fields[i].parsed = kit::parse_picture(fields[i].picture);
    const std::size_t length = fields[i].parsed ? static_cast<std::size_t>(fields[i].parsed->stored_length()) : 5;
    // Buffers of their stored length, and now and then one shorter or longer.
    const std::size_t wanted = (header & 0x40) ? length / 2 : (header & 0x80) ? length + 3 : length;
    for (std::size_t c = 0; c < wanted; ++c) fields[i].buffer += kStartText[(c + i * 7) % kStartText.size()];
  }

  platform::ManualClock clock{{1992, 2, 5, 14, 5, 9, 0}};
  platform::HeadlessTerminal terminal{&clock};
  terminal.set_idle_limit(50);
  platform::RecordingSpeaker speaker;
  kit::Desk desk{terminal, clock, speaker};
  kit::define_help(desk, help_file(), keys::kF1, kit::HelpColors{});
  const platform::Screen before = desk.screen();
  check(kit::open_window(desk, {.top = 11, .left = 0, .bottom = 23, .right = 49}, kit::Box::double_line,
                         kit::Colors::same(0x70)),
        "window does not open");

  std::vector<std::string> buffers;
  for (const auto& field : fields) buffers.push_back(field.buffer);
  kit::Form form(desk, 0x1F, 0x1E);
  constexpr char kHotLetters[] = {'d', 'u', 'e'};
  for (std::size_t i = 0; i < count; ++i) {
    form.field(static_cast<int>(2 * i + 1), column, buffers[i], fields[i].picture, static_cast<int>(i + 1),
               from_buffer ? kit::Start::from_buffer : kit::Start::empty, static_cast<int>(i + 1))
        .hot_key(keys::alt(kHotLetters[i]));
  }
  push_script(terminal, script);
  int tag = 0;
  try {
    tag = form.run();
  } catch (const platform::ScriptExhausted&) {
    fuzzsupport::fail("form still reading keys after Esc");
  }

  bool any_invalid = false;
  for (const auto& field : fields) any_invalid = any_invalid || !field.parsed;
  check(!any_invalid || tag == -1, "form with an invalid picture ran");
  check(tag == -1 || (tag >= 1 && tag <= static_cast<int>(count)), "form ended in no field");
  for (std::size_t i = 0; i < count; ++i) {
    if (tag == -1) check(buffers[i] == fields[i].buffer, "buffer changed by a form left with Esc");
    else check_buffer(fields[i], buffers[i], from_buffer);
  }
  check(kit::close_window(desk), "window does not close");
  check(desk.screen().cells() == before.cells(), "form leaves marks on the screen");
  return 0;
}
