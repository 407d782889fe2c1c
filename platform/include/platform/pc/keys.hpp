#pragma once
// PC key codes: scan code * 256 + character, as the BIOS keyboard service reports them.

#include <cstdint>

namespace platform::keys {

using Key = std::uint16_t;

inline constexpr Key kEnter = 0x1C0D;
inline constexpr Key kCtrlEnter = 0x1C0A;
inline constexpr Key kEsc = 0x011B;
inline constexpr Key kTab = 0x0F09;
inline constexpr Key kShiftTab = 0x0F00;
inline constexpr Key kBackspace = 0x0E08;
inline constexpr Key kUp = 0x4800;
inline constexpr Key kDown = 0x5000;
inline constexpr Key kLeft = 0x4B00;
inline constexpr Key kRight = 0x4D00;
inline constexpr Key kHome = 0x4700;
inline constexpr Key kEnd = 0x4F00;
inline constexpr Key kPgUp = 0x4900;
inline constexpr Key kPgDn = 0x5100;
inline constexpr Key kInsert = 0x5200;
inline constexpr Key kDelete = 0x5300;
inline constexpr Key kCtrlPgUp = 0x8400;
inline constexpr Key kCtrlPgDn = 0x7600;
inline constexpr Key kCtrlHome = 0x7700;
inline constexpr Key kCtrlEnd = 0x7500;

// F1..F10: scan codes 0x3B..0x44.
constexpr Key function_key(int n) { return static_cast<Key>((0x3A + n) << 8); }
inline constexpr Key kF1 = function_key(1);
inline constexpr Key kF9 = function_key(9);
inline constexpr Key kF10 = function_key(10);

// Scan codes of the letter keys on a US keyboard (the BIOS reports them so for Alt and Ctrl).
constexpr std::uint8_t letter_scan_code(char letter) {
  constexpr std::uint8_t kScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  return (lower >= 'a' && lower <= 'z') ? kScan[lower - 'a'] : 0;
}

// Alt+letter: scan code, character 0 (Alt-K is 0x2500).
constexpr Key alt(char letter) { return static_cast<Key>(letter_scan_code(letter) << 8); }
// Ctrl+letter: scan code and control character (Ctrl-V is 0x2F16).
constexpr Key ctrl(char letter) {
  const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  return static_cast<Key>((letter_scan_code(letter) << 8) | (lower - 'a' + 1));
}

// The character part of a key code; 0 for keys without one.
constexpr std::uint8_t char_of(Key key) { return static_cast<std::uint8_t>(key & 0xFF); }
constexpr std::uint8_t scan_of(Key key) { return static_cast<std::uint8_t>(key >> 8); }

// A typed character (code page 437 byte) as a key code; the scan code of letters is kept
// so that Alt and plain letters stay apart, other characters carry scan code 0.
constexpr Key from_char(std::uint8_t ch) {
  if (ch == 0x0D) return kEnter;
  if (ch == 0x1B) return kEsc;
  if (ch == 0x09) return kTab;
  if (ch == 0x08) return kBackspace;
  return static_cast<Key>((letter_scan_code(static_cast<char>(ch)) << 8) | ch);
}

}  // namespace platform::keys
