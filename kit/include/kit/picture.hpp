#pragma once
// What an input picture accepts (pure).
//
// Picture characters:
//   #        a digit
//   ? *      a printable character: ASCII 32..126 and the national letters of code page 437
//            (0x80..0xA5 and ß 0xE1)
//   <...>    one of the listed characters
//   '...'    literal characters: shown, skipped by the cursor, not stored
//   '\n'     the field goes on in the next row, at the field's starting column (not stored)
// Anything else makes the picture invalid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct PictureSlot {
  enum class Kind { digit, printable, one_of, literal, line_break };
  Kind kind = Kind::printable;
  std::string chars;      // one_of: the allowed characters
  std::uint8_t ch = ' ';  // literal: the character shown
  bool is_input() const { return kind == Kind::digit || kind == Kind::printable || kind == Kind::one_of; }
};

struct Picture {
  std::vector<PictureSlot> slots;
  // The number of input positions: the characters a buffer stores.
  int stored_length() const;
  // Index into slots of the n-th input position.
  int slot_of_input(int n) const;
  // Row and column of the n-th input position from the field's first cell; n == stored_length()
  // is the cell behind the last input position.
  struct Cell {
    int row = 0, col = 0;
  };
  Cell cell_of_input(int n) const;
  // The input position on the row whose column is nearest col; -1 when the field has no such row.
  int input_near(int row, int col) const;
};

// Parses a picture; nullopt when it is invalid (unclosed < or ', empty <>, unknown character) or
// has no input position.
std::optional<Picture> parse_picture(std::string_view picture);

// Whether an input slot takes the code page 437 character.
bool accepts(const PictureSlot& slot, std::uint8_t ch);

// Whether ch is one of the characters "?" and "*" take.
bool printable(std::uint8_t ch);

}  // namespace kit
