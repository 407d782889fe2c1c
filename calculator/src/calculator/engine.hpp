#pragma once
// The calculator's registers and what each key does to them. Works strictly from left to
// right with one pending operation; the display only shows what this leaves behind.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/speaker.hpp"

namespace calculator {

// Key codes: digits are their value, every other key is negative.
inline constexpr int kDivide = -1;
inline constexpr int kMultiply = -2;
inline constexpr int kSubtract = -3;
inline constexpr int kAdd = -4;
inline constexpr int kEquals = -5;
inline constexpr int kClear = -6;
inline constexpr int kSquare = -7;
inline constexpr int kPoint = -8;
inline constexpr int kPowerKey = -9;
inline constexpr int kNegate = -10;
inline constexpr int kReciprocal = -11;
inline constexpr int kSqrt = -12;
inline constexpr int kInt = -13;
inline constexpr int kFrac = -14;
inline constexpr int kDeg = -15;
inline constexpr int kRad = -16;
inline constexpr int kExp = -17;
inline constexpr int kLog = -18;
inline constexpr int kSin = -19;
inline constexpr int kCos = -20;
inline constexpr int kTan = -21;
inline constexpr int kAsin = -22;
inline constexpr int kAcos = -23;
inline constexpr int kAtan = -24;
inline constexpr int kPi = -25;
inline constexpr int kNoKey = -99;

inline constexpr double kPiValue = 3.141592653589793;
// Degrees to radians as the calculator has always used it: ten digits, not pi/180 in full.
inline constexpr double kDegreeFactor = 0.0174532925;
inline constexpr std::uint16_t kErrorTone = 1200;

inline constexpr int kRadians = 1;
inline constexpr int kDegrees = 0;

// The one calculator object: where it stands on the screen, its colours and its registers.
struct Calculator {
  Calculator(int top_row = 4, int left_col = 18)
      : top(static_cast<std::int16_t>(top_row)), left(static_cast<std::int16_t>(left_col)) {}

  std::int16_t top;
  std::int16_t left;
  std::uint8_t frame_attr = 0x17;
  std::uint8_t pad_attr = 0x30;
  std::uint8_t status_attr = 0x70;
  std::uint8_t help_attr = 0x47;
  std::uint8_t background_attr = 0x08;
  std::uint8_t shadow_attr = 0x00;
  std::uint8_t info_attr = 0x5F;
  std::int16_t fraction = 0;  // 0: integer part; n: the next digit is the n-th decimal
  std::int16_t angle_mode = kRadians;
  double x = 0.0;
  double y = 0.0;
  std::int16_t last_key = 0;
  std::string indicator = "   ";  // three code page 437 characters
};

// What a key asks of the display besides rewriting the number lines.
struct KeyOutcome {
  bool indicator_changed = false;
  bool clear_number_lines = false;
};

// Applies one key code (kNoKey included) to the calculator; error tones go to the speaker.
KeyOutcome process_key(Calculator& calc, int key, platform::Speaker& speaker);

// base to the power exponent: 1 for a zero exponent, 0 for a zero base, through the logarithm
// for a positive base; a negative base sounds the error tone and gives 0.
double Power(double base, double exponent, platform::Speaker& speaker);

// A register as the number lines show it: "%22.7f", or a word for values that are no number.
std::string format_number(double value);

}  // namespace calculator
