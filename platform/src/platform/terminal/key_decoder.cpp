#include "platform/terminal/key_decoder.hpp"

#include <array>
#include <vector>

#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"

namespace platform {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;

using Key = keys::Key;

constexpr Key scan(int code) { return static_cast<Key>(code << 8); }

DecodedInput key_event(Key key, std::size_t length) { return {DecodedInput::Kind::key, key, {}, length}; }
DecodedInput ignored(std::size_t length) { return {DecodedInput::Kind::ignored, 0, {}, length}; }
DecodedInput mouse_event(const MouseChange& change, std::size_t length) {
  return {DecodedInput::Kind::mouse, 0, change, length};
}

// Modifier numbers of xterm sequences are 1 + shift(1) + alt(2) + ctrl(4).
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};
Modifiers modifiers_of(int number) {
  const int bits = number > 1 ? number - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// A navigation key with the PC codes it has alone, with Ctrl and with Alt (0: same as alone).
struct NavKey {
  Key plain;
  Key with_ctrl;
  Key with_alt;
};
constexpr NavKey kUpKey{keys::kUp, scan(0x8D), scan(0x98)};
constexpr NavKey kDownKey{keys::kDown, scan(0x91), scan(0xA0)};
constexpr NavKey kRightKey{keys::kRight, scan(0x74), scan(0x9D)};
constexpr NavKey kLeftKey{keys::kLeft, scan(0x73), scan(0x9B)};
constexpr NavKey kHomeKey{keys::kHome, keys::kCtrlHome, scan(0x97)};
constexpr NavKey kEndKey{keys::kEnd, keys::kCtrlEnd, scan(0x9F)};
constexpr NavKey kPgUpKey{keys::kPgUp, keys::kCtrlPgUp, scan(0x99)};
constexpr NavKey kPgDnKey{keys::kPgDn, keys::kCtrlPgDn, scan(0xA1)};
constexpr NavKey kInsertKey{keys::kInsert, scan(0x92), scan(0xA2)};
constexpr NavKey kDeleteKey{keys::kDelete, scan(0x93), scan(0xA3)};

Key nav(const NavKey& key, const Modifiers& mods) {
  if (mods.ctrl) return key.with_ctrl;
  if (mods.alt) return key.with_alt;
  return key.plain;
}

// F1..F12 alone, with Shift, Ctrl and Alt, as the PC BIOS numbers them.
Key function_key(int n, const Modifiers& mods) {
  if (n >= 11) {
    const int base = mods.alt ? 0x8B : mods.ctrl ? 0x89 : mods.shift ? 0x87 : 0x85;
    return scan(base + (n - 11));
  }
  const int base = mods.alt ? 0x68 : mods.ctrl ? 0x5E : mods.shift ? 0x54 : 0x3B;
  return scan(base + (n - 1));
}

// Alt with a letter, digit, '-' or '='; 0 for characters the PC has no Alt code for.
Key alt_key(std::uint8_t ch) {
  if (keys::letter_scan_code(static_cast<char>(ch)) != 0) return keys::alt(static_cast<char>(ch));
  if (ch >= '1' && ch <= '9') return scan(0x78 + (ch - '1'));
  if (ch == '0') return scan(0x81);
  if (ch == '-') return scan(0x82);
  if (ch == '=') return scan(0x83);
  return 0;
}

// A single byte below 0x80.
DecodedInput ascii(std::uint8_t ch) {
  switch (ch) {
    case 0x0D: return key_event(keys::kEnter, 1);
    case 0x0A: return key_event(keys::kCtrlEnter, 1);  // Ctrl+J: most terminals send nothing for Ctrl+Enter
    case 0x09: return key_event(keys::kTab, 1);
    case 0x08:
    case 0x7F: return key_event(keys::kBackspace, 1);
    case 0x00: return ignored(1);
    case 0x1C: return key_event(0x2B1C, 1);
    case 0x1D: return key_event(0x1B1D, 1);
    case 0x1E: return key_event(0x071E, 1);
    case 0x1F: return key_event(0x0C1F, 1);
    default: break;
  }
  if (ch < 0x20) return key_event(keys::ctrl(static_cast<char>('a' + ch - 1)), 1);
  return key_event(keys::from_char(ch), 1);
}

std::optional<DecodedInput> utf8(std::string_view bytes, bool more_may_follow) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  std::size_t length = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return ignored(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return more_may_follow ? std::nullopt : std::optional(ignored(bytes.size()));
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return ignored(i);
    cp = (cp << 6) | (next & 0x3F);
  }
  // Only characters the code page shows as letters or signs; its control glyphs would read as Ctrl keys.
  const auto byte = cp437_from_unicode(cp);
  if (!byte || *byte < 0x80) return ignored(length);
  return key_event(keys::from_char(*byte), length);
}

std::vector<int> numbers_of(std::string_view params) {
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';' || c == ':') {
      numbers.push_back(0);
    } else if (is_digit(c)) {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
    }
  }
  return numbers;
}

int number_at(const std::vector<int>& numbers, std::size_t index, int fallback) {
  return index < numbers.size() && numbers[index] != 0 ? numbers[index] : fallback;
}

// A button code of the xterm mouse protocols (low two bits 0 left, 1 middle, 2 right, 3 none).
constexpr std::array<int, 4> kButtonBit = {1, 4, 2, 0};

std::optional<MouseChange> mouse_change(int code, int x, int y, bool released) {
  if ((code & 64) != 0 || x < 1 || y < 1) return std::nullopt;  // wheel, or off the grid
  MouseChange change{y - 1, x - 1, kButtonBit[code & 3], !released, (code & 32) != 0};
  if (change.motion) {
    if (change.button == 0) return std::nullopt;  // movement with no button held
    change.pressed = true;
  } else if (change.button == 0) {
    change.pressed = false;  // X10 release
  }
  return change;
}

DecodedInput sgr_mouse(std::string_view params, char final_byte, std::size_t length) {
  const auto numbers = numbers_of(params.substr(1));
  if (numbers.size() != 3) return ignored(length);
  const auto change = mouse_change(numbers[0], numbers[1], numbers[2], final_byte == 'm');
  return change ? mouse_event(*change, length) : ignored(length);
}

std::optional<DecodedInput> x10_mouse(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() < 6) return more_may_follow ? std::nullopt : std::optional(ignored(bytes.size()));
  const int code = static_cast<std::uint8_t>(bytes[3]) - 32;
  const int x = static_cast<std::uint8_t>(bytes[4]) - 32;
  const int y = static_cast<std::uint8_t>(bytes[5]) - 32;
  const auto change = mouse_change(code, x, y, false);
  return change ? mouse_event(*change, 6) : ignored(6);
}

// ESC [ code ; modifier u, the form of terminals that report keys with their modifiers.
Key unicode_key(const std::vector<int>& numbers) {
  const int code = numbers[0];
  const Modifiers mods = modifiers_of(number_at(numbers, 1, 1));
  switch (code) {
    case 13: return mods.ctrl ? keys::kCtrlEnter : keys::kEnter;
    case 9: return mods.shift ? keys::kShiftTab : keys::kTab;
    case 27: return keys::kEsc;
    case 127: return keys::kBackspace;
    default: break;
  }
  if (code < 0x80 && keys::letter_scan_code(static_cast<char>(code)) != 0) {
    if (mods.ctrl) return keys::ctrl(static_cast<char>(code));
    if (mods.alt) return keys::alt(static_cast<char>(code));
    return keys::from_char(static_cast<std::uint8_t>(code));
  }
  return 0;
}

// ESC [ n ~ with an optional modifier.
Key tilde_key(const std::vector<int>& numbers) {
  const int n = numbers[0];
  const Modifiers mods = modifiers_of(number_at(numbers, 1, 1));
  if (n == 27 && numbers.size() >= 3) return unicode_key({numbers[2], numbers[1]});  // xterm's modifyOtherKeys
  switch (n) {
    case 1:
    case 7: return nav(kHomeKey, mods);
    case 2: return nav(kInsertKey, mods);
    case 3: return nav(kDeleteKey, mods);
    case 4:
    case 8: return nav(kEndKey, mods);
    case 5: return nav(kPgUpKey, mods);
    case 6: return nav(kPgDnKey, mods);
    default: break;
  }
  if (n >= 11 && n <= 15) return function_key(n - 10, mods);
  if (n >= 17 && n <= 21) return function_key(n - 11, mods);
  if (n == 23 || n == 24) return function_key(n - 12, mods);
  return 0;
}

// The letter ending ESC [ … or ESC O …: arrows, Home, End, F1–F4, Shift+Tab.
Key letter_key(char final_byte, const Modifiers& mods) {
  switch (final_byte) {
    case 'A': return nav(kUpKey, mods);
    case 'B': return nav(kDownKey, mods);
    case 'C': return nav(kRightKey, mods);
    case 'D': return nav(kLeftKey, mods);
    case 'H': return nav(kHomeKey, mods);
    case 'F': return nav(kEndKey, mods);
    case 'P': return function_key(1, mods);
    case 'Q': return function_key(2, mods);
    case 'R': return function_key(3, mods);
    case 'S': return function_key(4, mods);
    case 'Z': return keys::kShiftTab;
    case 'M': return keys::kEnter;  // keypad Enter in application mode
    default: return 0;
  }
}

DecodedInput known(Key key, std::size_t length) { return key != 0 ? key_event(key, length) : ignored(length); }

std::optional<DecodedInput> csi(std::string_view bytes, bool more_may_follow) {
  constexpr std::size_t kLongest = 32;
  const auto cut_off = [&]() -> std::optional<DecodedInput> {
    return more_may_follow && bytes.size() < kLongest ? std::nullopt : std::optional(ignored(bytes.size()));
  };
  if (bytes.size() == 2) return cut_off();
  if (bytes[2] == 'M') return x10_mouse(bytes, more_may_follow);
  if (bytes[2] == '[') {  // Linux console: ESC [ [ A … E are F1 … F5
    if (bytes.size() == 3) return cut_off();
    const char c = bytes[3];
    return known(c >= 'A' && c <= 'E' ? function_key(c - 'A' + 1, {}) : 0, 4);
  }
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i == bytes.size()) return cut_off();
  const auto final_byte = static_cast<std::uint8_t>(bytes[i]);
  if (final_byte < 0x40 || final_byte > 0x7E) return ignored(i);  // broken off by another sequence
  const std::size_t length = i + 1;
  const std::string_view params = bytes.substr(2, i - 2);
  if (!params.empty() && params[0] == '<') {
    return (final_byte == 'M' || final_byte == 'm') ? sgr_mouse(params, static_cast<char>(final_byte), length)
                                                    : ignored(length);
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return ignored(length);  // private replies
  const auto numbers = numbers_of(params);
  if (final_byte == '~') return known(tilde_key(numbers), length);
  if (final_byte == 'u') return known(unicode_key(numbers), length);
  return known(letter_key(static_cast<char>(final_byte), modifiers_of(number_at(numbers, 1, 1))), length);
}

// The numeric keypad in application mode (which the terminal is put in): ESC O p … y are the
// digits, and the other keys their characters, as with Num Lock on the PC.
Key keypad_key(char final_byte) {
  constexpr std::string_view kFinals = "jklmnopqrstuvwxyX";
  constexpr std::string_view kChars = "*+,-./0123456789=";
  const auto at = kFinals.find(final_byte);
  return at == std::string_view::npos ? 0 : keys::from_char(static_cast<std::uint8_t>(kChars[at]));
}

std::optional<DecodedInput> ss3(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 2) {
    return more_may_follow ? std::nullopt : std::optional(key_event(keys::alt('O'), 2));
  }
  if (const Key key = keypad_key(bytes[2]); key != 0) return key_event(key, 3);
  return known(letter_key(bytes[2], {}), 3);
}

std::optional<DecodedInput> escape(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 1) return more_may_follow ? std::nullopt : std::optional(key_event(keys::kEsc, 1));
  const auto next = static_cast<std::uint8_t>(bytes[1]);
  if (next == '[') return csi(bytes, more_may_follow);
  if (next == 'O') return ss3(bytes, more_may_follow);
  // Alt+letter arrives as ESC and the letter in one piece.
  if (const Key key = alt_key(next); key != 0) return key_event(key, 2);
  return key_event(keys::kEsc, 1);
}

}  // namespace

void KeyDecoder::add_sequence(std::string_view bytes, keys::Key key) {
  if (!bytes.empty()) extra_[std::string(bytes)] = key;
}

std::optional<DecodedInput> KeyDecoder::decode(std::string_view bytes, bool more_may_follow) const {
  if (bytes.empty()) return std::nullopt;
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == kEscByte && !extra_.empty()) {
    const std::pair<const std::string, keys::Key>* best = nullptr;
    bool longer_possible = false;
    for (const auto& entry : extra_) {
      if (bytes.starts_with(entry.first)) {
        if (!best || entry.first.size() > best->first.size()) best = &entry;
      } else if (entry.first.starts_with(bytes)) {
        longer_possible = true;
      }
    }
    // A sequence that is the beginning of a longer one is only taken once the longer one is ruled out.
    if (longer_possible && more_may_follow) return std::nullopt;
    if (best) return key_event(best->second, best->first.size());
  }
  if (first == kEscByte) return escape(bytes, more_may_follow);
  if (first < 0x80) return ascii(first);
  return utf8(bytes, more_may_follow);
}

}  // namespace platform
