#include "calculator/engine.hpp"

#include <cmath>
#include <cstdio>

#include "platform/text/cp437_literal.hpp"
#include "platform/text/text_format.hpp"

namespace calculator {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kOperatorChars = " /*-+";
constexpr std::string_view kBlankIndicator = "   ";
constexpr std::string_view kErrorIndicator = "ERR";
// Non-finite values, right-aligned in the 22-character field like any number.
constexpr std::string_view kInfinite = "unendlich";
constexpr std::string_view kNotANumber = "Fehler";
constexpr std::size_t kNumberWidth = 22;

void set_indicator(Calculator& calc, std::string_view text) { calc.indicator = std::string(text); }

void enter_digit(Calculator& calc, int digit, platform::Speaker& speaker) {
  if (calc.fraction > 0) {
    calc.x += digit / Power(10.0, calc.fraction, speaker);
    ++calc.fraction;
  } else {
    calc.x = calc.x * 10.0 + digit;
  }
}

void start_binary(Calculator& calc, int key, std::string_view indicator) {
  calc.last_key = static_cast<std::int16_t>(key);
  calc.y = calc.x;
  calc.x = 0.0;
  set_indicator(calc, indicator);
}

void equals(Calculator& calc, platform::Speaker& speaker) {
  switch (calc.last_key) {
    case kPowerKey: calc.x = Power(calc.y, calc.x, speaker); break;
    case kAdd: calc.x = calc.y + calc.x; break;
    case kSubtract: calc.x = calc.y - calc.x; break;
    case kMultiply: calc.x = calc.y * calc.x; break;
    case kDivide:
      if (calc.x == 0.0) {
        calc.x = 0.0;
        speaker.tone(kErrorTone);
      } else {
        calc.x = calc.y / calc.x;
      }
      break;
    default: break;
  }
  calc.last_key = kEquals;
  set_indicator(calc, kBlankIndicator);
}

// A function of one argument: the argument moves to Y, the result to X.
void apply(Calculator& calc, int key, double result, std::string_view indicator) {
  calc.last_key = static_cast<std::int16_t>(key);
  calc.y = calc.x;
  calc.x = result;
  set_indicator(calc, indicator);
}

// A function refused for its argument: X stays, Y is cleared, "ERR" and the error tone.
void refuse(Calculator& calc, int key, platform::Speaker& speaker) {
  calc.last_key = static_cast<std::int16_t>(key);
  calc.y = 0.0;
  set_indicator(calc, kErrorIndicator);
  speaker.tone(kErrorTone);
}

double to_radians(const Calculator& calc, double angle) {
  return calc.angle_mode == kRadians ? angle : angle * kDegreeFactor;
}

double from_radians(const Calculator& calc, double angle) {
  return calc.angle_mode == kRadians ? angle : angle / kDegreeFactor;
}

void set_mode(Calculator& calc, int key, std::int16_t mode, std::string_view indicator) {
  calc.last_key = static_cast<std::int16_t>(key);
  calc.angle_mode = mode;
  set_indicator(calc, indicator);
}

// Every key but the digits, the point and +/-.
KeyOutcome operate(Calculator& calc, int key, platform::Speaker& speaker) {
  constexpr KeyOutcome kShown{true, false};
  constexpr KeyOutcome kCleared{true, true};
  const double x = calc.x;
  switch (key) {
    case kDivide:
    case kMultiply:
    case kSubtract:
    case kAdd: {
      const char op[] = {' ', kOperatorChars[static_cast<std::size_t>(-key)], ' '};
      start_binary(calc, key, std::string_view(op, 3));
      return kShown;
    }
    case kPowerKey: start_binary(calc, key, "x^y"); return kShown;
    case kEquals: equals(calc, speaker); return kShown;
    case kClear:
      calc.x = 0.0;
      calc.y = 0.0;
      calc.last_key = kClear;
      set_indicator(calc, kBlankIndicator);
      return kCleared;
    case kPi:
      calc.last_key = kPi;
      set_indicator(calc, " π "_cp437);
      calc.x = kPiValue;
      return kCleared;
    case kSquare: apply(calc, key, x * x, "x^2"); return kShown;
    case kReciprocal:
      if (x == 0.0) refuse(calc, key, speaker);
      else apply(calc, key, 1.0 / x, "1/x");
      return kShown;
    case kSqrt:
      if (x < 0.0) refuse(calc, key, speaker);
      else apply(calc, key, std::sqrt(x), " √ "_cp437);
      return kShown;
    case kLog:
      if (x > 0.0) apply(calc, key, std::log(x), "LOG");
      else refuse(calc, key, speaker);
      return kShown;
    case kExp: apply(calc, key, std::exp(x), "EXP"); return kShown;
    case kInt: apply(calc, key, std::floor(x), "INT"); return kShown;
    case kFrac: apply(calc, key, std::fmod(x, 1.0), "FRC"); return kShown;
    case kSin: apply(calc, key, std::sin(to_radians(calc, x)), "SIN"); return kShown;
    case kCos: apply(calc, key, std::cos(to_radians(calc, x)), "COS"); return kShown;
    case kTan: apply(calc, key, std::tan(to_radians(calc, x)), "TAN"); return kShown;
    case kAsin: apply(calc, key, from_radians(calc, std::asin(x)), "ASN"); return kShown;
    case kAcos: apply(calc, key, from_radians(calc, std::acos(x)), "ACS"); return kShown;
    case kAtan: apply(calc, key, from_radians(calc, std::atan(x)), "ATN"); return kShown;
    case kRad: set_mode(calc, key, kRadians, "RAD"); return kShown;
    case kDeg: set_mode(calc, key, kDegrees, "DEG"); return kShown;
    default: return {};
  }
}

}  // namespace

double Power(double base, double exponent, platform::Speaker& speaker) {
  if (exponent == 0.0) return 1.0;
  if (base == 0.0) return 0.0;
  if (base > 0.0) return std::exp(exponent * std::log(base));
  speaker.tone(kErrorTone);
  return 0.0;
}

KeyOutcome process_key(Calculator& calc, int key, platform::Speaker& speaker) {
  if (key >= 0 && key <= 9) {
    enter_digit(calc, key, speaker);
    return {};
  }
  if (key == kNegate) {
    calc.x = -calc.x;
    return {};
  }
  if (key == kPoint) {
    calc.fraction = 1;
    return {};
  }
  calc.fraction = 0;
  return operate(calc, key, speaker);
}

std::string format_number(double value) {
  if (std::isfinite(value)) {
    return platform::format("%22.7f", value);
  }
  std::string word = std::isnan(value) ? std::string(kNotANumber) : (value < 0 ? "-" : "") + std::string(kInfinite);
  return std::string(kNumberWidth - word.size(), ' ') + word;
}

}  // namespace calculator
