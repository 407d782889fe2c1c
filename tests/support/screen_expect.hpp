#pragma once
// Comparing screens with pictures written in the test: text rows as UTF-8, attributes as a
// second picture in which each letter stands for an attribute through a legend.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"

namespace testsupport {

// Rows first_row.. of the screen must read as the given rows; each expected row is padded with
// blanks to 80 cells, so a row may be written without its trailing blanks.
::testing::AssertionResult ScreenRowsAre(const platform::Screen& screen, int first_row,
                                         const std::vector<std::string>& rows);

// Attribute picture: each character maps through the legend to an attribute; '.' is any
// attribute, and cells beyond the end of a picture row are not compared.
::testing::AssertionResult ScreenAttrsAre(const platform::Screen& screen, int first_row,
                                          const std::vector<std::string>& rows,
                                          const std::map<char, std::uint8_t>& legend);

// The attributes of a row as two hex digits per cell, for failure messages.
std::string attr_row_hex(const platform::Screen& screen, int row);

}  // namespace testsupport
