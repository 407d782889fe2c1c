#include "calculator/pad.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace calculator;

// The key pad as it stands on the screen: key rows 11 to 19 (every second row), and the
// seven key columns, both ends included.
constexpr int kRows[] = {11, 13, 15, 17, 19};
constexpr int kFirst[] = {20, 26, 32, 38, 44, 50, 56};
constexpr int kLast[] = {24, 30, 36, 42, 48, 54, 61};
constexpr int kCodes[5][7] = {
    {7, 8, 9, -1, -15, -19, -22},   {4, 5, 6, -2, -16, -20, -23},     {1, 2, 3, -3, -17, -21, -24},
    {-6, 0, -5, -4, -18, -13, -14}, {-10, -8, -9, -7, -11, -25, -12},
};

int expected_key(int row, int col) {
  for (int r = 0; r < 5; ++r) {
    if (row != kRows[r]) continue;
    for (int k = 0; k < 7; ++k)
      if (col >= kFirst[k] && col <= kLast[k]) return kCodes[r][k];
  }
  return -99;
}

TEST(HitTest, EveryCellOfTheScreen) {
  const Calculator calc(4, 18);
  int keys = 0;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      EXPECT_EQ(key_at(calc, row, col), expected_key(row, col)) << "row " << row << " col " << col;
      keys += key_at(calc, row, col) != kNoKey;
    }
  }
  EXPECT_EQ(keys, 35 * 5 + 5);  // 35 keys of five cells, the last column's six wide
}

TEST(HitTest, StatusLineFields) {
  std::map<int, StatusField> expected;
  for (int col = 52; col <= 62; ++col) expected[col] = StatusField::shareware;
  for (int col = 64; col <= 68; ++col) expected[col] = StatusField::angle_mode;
  for (int col = 70; col <= 76; ++col) expected[col] = StatusField::help;
  expected[79] = StatusField::colour;
  for (int col = 0; col < 80; ++col) {
    const auto it = expected.find(col);
    EXPECT_EQ(status_field_at(col), it == expected.end() ? StatusField::none : it->second) << col;
  }
}

}  // namespace
