#include "calculator/keyboard.hpp"

#include <array>

#include "calculator/engine.hpp"

namespace calculator {

namespace {

namespace keys = platform::keys;

struct TypedKey {
  char typed;
  int pad_key;
};

// Printable characters, matched on the character alone: Alt and Ctrl combinations carry other
// characters, so none of them presses a key by accident. The letters follow the key names
// (capitals for the arc functions); the comma is the point of a German keypad.
constexpr std::array<TypedKey, 35> kTypedKeys = {{
    {'0', 0},       {'1', 1},         {'2', 2},           {'3', 3},       {'4', 4},       {'5', 5},
    {'6', 6},       {'7', 7},         {'8', 8},           {'9', 9},       {'.', kPoint},  {',', kPoint},
    {'+', kAdd},    {'-', kSubtract}, {'*', kMultiply},   {'/', kDivide}, {'=', kEquals}, {'^', kPowerKey},
    {'n', kNegate}, {'x', kSquare},   {'k', kReciprocal}, {'w', kSqrt},   {'e', kExp},    {'l', kLog},
    {'i', kInt},    {'f', kFrac},     {'d', kDeg},        {'r', kRad},    {'s', kSin},    {'c', kCos},
    {'t', kTan},    {'S', kAsin},     {'C', kAcos},       {'T', kAtan},   {'p', kPi},
}};

}  // namespace

std::optional<int> pad_key_for(keys::Key key) {
  if (key == keys::kEnter) return kEquals;
  if (key == keys::kBackspace || key == keys::kDelete) return kClear;
  const char typed = static_cast<char>(keys::char_of(key));
  if (typed < ' ' || typed > '~') return std::nullopt;
  for (const TypedKey& entry : kTypedKeys) {
    if (entry.typed == typed) return entry.pad_key;
  }
  return std::nullopt;
}

bool ends_program(keys::Key key) {
  return key == keys::kEsc || key == keys::ctrl('c') || keys::char_of(key) == 'q' || keys::char_of(key) == 'Q';
}

}  // namespace calculator
