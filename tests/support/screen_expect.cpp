#include "tests/support/screen_expect.hpp"

#include <cstdio>

#include "platform/text/cp437.hpp"
#include "platform/text/text_format.hpp"

namespace testsupport {
namespace {

std::u32string decode(const std::string& utf8) {
  // utf8_to_cp437 would lose code points outside the code page; decode to code points instead.
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many continuation bytes follow, and the mask keeps its payload bits.
    // For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, the letter é.
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = extra == 0 ? lead : (lead & (0x3F >> extra));
    ++i;
    // The size test stops a sequence cut off at the end of the string from reading past it.
    for (int k = 0; k < extra && i < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
    out += cp;
  }
  return out;
}

std::string show_rows(const platform::Screen& screen, int first, int count) {
  std::string out;
  // Rows past the bottom of the screen are left out, whatever count asks for.
  for (int r = first; r < first + count && r < platform::kScreenRows; ++r) {
    out += platform::format("%2d|", r) + screen.row_text(r) + "|\n";
  }
  return out;
}

}  // namespace

std::string attr_row_hex(const platform::Screen& screen, int row) {
  std::string out;
  for (int c = 0; c < platform::kScreenCols; ++c) out += platform::format("%02X", screen.at(row, c).attr);
  return out;
}

::testing::AssertionResult ScreenRowsAre(const platform::Screen& screen, int first_row,
                                         const std::vector<std::string>& rows) {
  std::string diff;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = first_row + static_cast<int>(i);
    std::u32string want = decode(rows[i]);
    // Only short rows are padded; a longer one keeps its length and so can never match.
    if (want.size() < platform::kScreenCols) want.resize(platform::kScreenCols, U' ');
    std::u32string have;
    for (int c = 0; c < platform::kScreenCols; ++c) have += platform::cp437_glyph(screen.at(r, c).ch);
    if (want != have) {
      std::string expected_row;
      // The expected row is printed after padding, so its closing bar lines up with the actual
      // row's.
      for (char32_t cp : want) platform::append_utf8(expected_row, cp);
      diff += "row " + platform::format("%2d", r) + " want |" + expected_row + "|\n       have |" + screen.row_text(r) +
              "|\n";
    }
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs:\n"
                                       << diff << "whole screen:\n"
                                       << show_rows(screen, 0, platform::kScreenRows);
}

::testing::AssertionResult ScreenAttrsAre(const platform::Screen& screen, int first_row,
                                          const std::vector<std::string>& rows,
                                          const std::map<char, std::uint8_t>& legend) {
  std::string diff;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = first_row + static_cast<int>(i);
    for (std::size_t c = 0; c < rows[i].size() && c < platform::kScreenCols; ++c) {
      const char letter = rows[i][c];
      if (letter == '.') continue;
      const auto it = legend.find(letter);
      // A letter missing from the legend is a mistake in the picture, so it fails at once, without
      // the differences found so far.
      if (it == legend.end()) return ::testing::AssertionFailure() << "no legend entry for '" << letter << "'";
      const auto have = screen.at(r, static_cast<int>(c)).attr;
      if (have != it->second) {
        diff += platform::format("row %d col %zu: want %02X ('%c'), have %02X\n", r, c, it->second, letter, have);
      }
    }
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  std::string hex;
  // The hex dump covers just the compared rows, at full width, including cells the picture
  // skipped.
  for (std::size_t i = 0; i < rows.size(); ++i) hex += attr_row_hex(screen, first_row + static_cast<int>(i)) + "\n";
  return ::testing::AssertionFailure() << "attributes differ:\n"
                                       << diff << "rows as hex:\n"
                                       << hex << show_rows(screen, first_row, static_cast<int>(rows.size()));
}

}  // namespace testsupport
