#include "calculator/engine.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/cp437.hpp"

namespace {

using namespace calculator;

// A key sequence and what the display shows after it: both number lines as "%22.7f" shows
// them (leading blanks left off), the indicator (UTF-8) and the tones played.
struct Case {
  const char* name;
  std::vector<int> keys;
  std::string x;
  // After a function key this line holds the argument: 3 and kSquare leave 9 in x and 3 here.
  std::string y;
  std::string indicator;
  // Empty by default and compared exactly, so a row that names no tone also demands silence.
  std::vector<std::uint16_t> tones = {};
};

// format_number pads on the left to 22 characters; without the blanks the table can hold plain
// text.
std::string shown(double value) {
  const std::string text = format_number(value);
  return text.substr(text.find_first_not_of(' '));
}

// A digit is added arithmetically, sign included: after 1 and kNegate the key 2 gives -1 * 10 + 2
// = -8, and -1.5 followed by 2 in the second decimal gives -1.5 + 0.02 = -1.48. A second point
// resets the decimal place, so 1.5 becomes 1.5 + 0.2 = 1.7. The tangent of 90 degrees is finite
// because the converted angle misses π/2 by about 1.8e-9, and the tangent there is roughly the
// reciprocal of that gap.
const std::vector<Case> kCases = {
    {"DigitsExtendAResult", {2, kAdd, 3, kEquals, 4}, "54.0000000", "2.0000000", "   "},
    {"ClearStartsAfresh", {2, kAdd, 3, kEquals, kClear, 4}, "4.0000000", "0.0000000", "   "},
    {"OperatorShowsItsCharacter", {7, kSubtract}, "0.0000000", "7.0000000", " - "},
    {"DivisionAndSubtraction", {9, kDivide, 2, kEquals, kSubtract, 7, kEquals}, "-2.5000000", "4.5000000", "   "},
    {"PowerThroughTheLogarithm", {2, kPowerKey, 1, 0, kEquals}, "1024.0000000", "2.0000000", "   "},
    {"ZeroToThePowerZeroIsOne", {0, kPowerKey, 0, kEquals}, "1.0000000", "0.0000000", "   "},
    {"ZeroBaseWithNegativeExponent", {0, kPowerKey, 1, kNegate, kEquals}, "0.0000000", "0.0000000", "   "},
    {"NegativeBaseIsRefused", {8, kNegate, kPowerKey, 2, kEquals}, "0.0000000", "-8.0000000", "   ", {kErrorTone}},
    {"DecimalEntry", {1, kPoint, 2, 5}, "1.2500000", "0.0000000", "   "},
    {"SecondPointGoesBackToTheFirstDecimal", {1, kPoint, 5, kPoint, 2}, "1.7000000", "0.0000000", "   "},
    {"ClickOnNoKeyEndsTheDecimalEntry", {3, kPoint, kNoKey, 5}, "35.0000000", "0.0000000", "   "},
    {"SignChangeKeepsTheEntryGoing", {1, kNegate, 2}, "-8.0000000", "0.0000000", "   "},
    {"SignChangeKeepsTheDecimalPlace", {1, kPoint, 5, kNegate, 2}, "-1.4800000", "0.0000000", "   "},
    {"NaturalLogarithm", {1, 0, kLog}, "2.3025851", "10.0000000", "LOG"},
    {"IntRoundsDown", {2, kPoint, 2, 5, kNegate, kInt}, "-3.0000000", "-2.2500000", "INT"},
    {"FracKeepsTheSign", {2, kPoint, 2, 5, kNegate, kFrac}, "-0.2500000", "-2.2500000", "FRC"},
    {"SineInDegrees", {kDeg, 3, 0, kSin}, "0.5000000", "30.0000000", "SIN"},
    {"ArcsineInDegrees", {kDeg, 0, kPoint, 5, kAsin}, "30.0000000", "0.5000000", "ASN"},
    {"TangentOfARightAngleInDegrees", {kDeg, 9, 0, kTan}, "557135115.0209768", "90.0000000", "TAN"},
    {"CosineInRadians", {0, kCos}, "1.0000000", "0.0000000", "COS"},
    {"ArctangentBackInRadians", {kDeg, kRad, 1, kAtan}, "0.7853982", "1.0000000", "ATN"},
    {"DivisionByZero", {5, kDivide, 0, kEquals}, "0.0000000", "5.0000000", "   ", {kErrorTone}},
    {"ReciprocalOfZero", {0, kReciprocal}, "0.0000000", "0.0000000", "ERR", {kErrorTone}},
    {"Reciprocal", {4, kReciprocal}, "0.2500000", "4.0000000", "1/x"},
    {"RootOfANegativeNumber", {4, kNegate, kSqrt}, "-4.0000000", "0.0000000", "ERR", {kErrorTone}},
    {"LogarithmOfZero", {0, kLog}, "0.0000000", "0.0000000", "ERR", {kErrorTone}},
    {"FunctionCancelsThePendingOperation", {2, kAdd, 9, kSqrt, kEquals}, "3.0000000", "9.0000000", "   "},
    {"PiShowsItsSign", {2, kMultiply, kPi}, "3.1415927", "2.0000000", " π "},
    {"PiCancelsTheMultiplication", {2, kMultiply, kPi, kEquals}, "3.1415927", "2.0000000", "   "},
    {"SquareKeepsItsArgument", {3, kSquare}, "9.0000000", "3.0000000", "x^2"},
    {"Exponential", {1, kExp}, "2.7182818", "1.0000000", "EXP"},
    {"DegreeKeyShowsItsName", {kDeg}, "0.0000000", "0.0000000", "DEG"},
    {"OverflowShowsAsInfinite", {1, 0, 0, 0, kExp}, "unendlich", "1000.0000000", "EXP"},
    {"NegativeOverflow", {1, 0, 0, 0, kExp, kNegate}, "-unendlich", "1000.0000000", "EXP"},
    {"ArcsineOutsideItsRangeIsNoNumber", {2, kAsin}, "Fehler", "2.0000000", "ASN"},
};

class KeySequence : public ::testing::TestWithParam<Case> {};

TEST_P(KeySequence, LeavesTheDisplayAsExpected) {
  const Case& c = GetParam();
  Calculator calc;
  platform::RecordingSpeaker speaker;
  for (int key : c.keys) process_key(calc, key, speaker);
  EXPECT_EQ(shown(calc.x), c.x);
  EXPECT_EQ(shown(calc.y), c.y);
  // The indicator is held in code page 437, so a sign such as π must be converted before it can
  // match the table's UTF-8.
  EXPECT_EQ(platform::cp437_glyphs_to_utf8(calc.indicator), c.indicator);
  EXPECT_EQ(speaker.divisors, c.tones);
}

INSTANTIATE_TEST_SUITE_P(Calculator, KeySequence, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Calculator, AngleModeFollowsDegAndRadButNotClear) {
  Calculator calc;
  platform::SilentSpeaker speaker;
  EXPECT_EQ(calc.angle_mode, kRadians);
  process_key(calc, kDeg, speaker);
  EXPECT_EQ(calc.angle_mode, kDegrees);
  process_key(calc, kClear, speaker);
  EXPECT_EQ(calc.angle_mode, kDegrees);
  process_key(calc, kRad, speaker);
  EXPECT_EQ(calc.angle_mode, kRadians);
}

TEST(Calculator, OnlyClearAndPiClearTheNumberLines) {
  platform::SilentSpeaker speaker;
  for (int key = -25; key <= 9; ++key) {
    // A new Calculator for each key keeps the flags independent of the keys tried before it.
    Calculator calc;
    const KeyOutcome outcome = process_key(calc, key, speaker);
    EXPECT_EQ(outcome.clear_number_lines, key == kClear || key == kPi) << key;
    const bool leaves_indicator = key >= 0 || key == kPoint || key == kNegate;
    EXPECT_EQ(outcome.indicator_changed, !leaves_indicator) << key;
  }
  Calculator calc;
  EXPECT_FALSE(process_key(calc, kNoKey, speaker).indicator_changed);
}

// A zero exponent is looked at first, so (-2)^0 is 1; next a zero base gives 0 even for the
// exponent -3; only then is a negative base refused with 0 and the tone. Negative zero counts as
// zero in both places.
TEST(Calculator, PowerRulesInTheirOrder) {
  platform::RecordingSpeaker speaker;
  EXPECT_EQ(Power(-2.0, 0.0, speaker), 1.0);
  EXPECT_EQ(Power(0.0, -0.0, speaker), 1.0);
  EXPECT_EQ(Power(-0.0, -3.0, speaker), 0.0);
  EXPECT_TRUE(speaker.divisors.empty());
  EXPECT_EQ(Power(-2.0, 2.0, speaker), 0.0);
  EXPECT_EQ(speaker.divisors, std::vector<std::uint16_t>{kErrorTone});
}

TEST(Calculator, NumbersFillTheFieldOrRunOverIt) {
  EXPECT_EQ(format_number(5.0), "             5.0000000");
  EXPECT_EQ(format_number(-0.00000006), "            -0.0000001");
  // 1e300 has 301 digits before the point; with the point and seven decimals that makes 309, and
  // nothing is cut to fit the field.
  EXPECT_EQ(format_number(1e300).size(), 309u);
  EXPECT_EQ(format_number(1.0 / 0.0), "             unendlich");
}

}  // namespace
