// Breaking a message into the rows of its window: at blanks, a path after a '/'.

#include "kit/text_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RowsCase {
  const char* name;
  std::string text;
  std::size_t width;
  std::vector<std::string> rows;
};

const RowsCase kCases[] = {
    {"a text that fits stays one row", "  Fehler 212: kurz", 48, {"  Fehler 212: kurz"}},
    {"a row filled to its last column", "abcd efghi", 10, {"abcd efghi"}},
    {"the delete window's 216 breaks before a word, the indent repeated",
     "  Fehler 216: Hilfsdatei $TEMP.KMX kann nicht geschrieben werden!",
     48,
     {"  Fehler 216: Hilfsdatei $TEMP.KMX kann nicht", "  geschrieben werden!"}},
    {"blanks inside a row stay, blanks at a break vanish", "a  b    cccc", 6, {"a  b", "cccc"}},
    {"a path longer than a row begins on the row and breaks after a '/'",
     "  Fehler 212: Datei /home/benutzerin/programme/terminkalender/v3.60/KALMERIX.TER kann nicht gelesen werden!",
     48,
     {"  Fehler 212: Datei /home/benutzerin/programme/", "  terminkalender/v3.60/KALMERIX.TER kann nicht",
      "  gelesen werden!"}},
    {"a path that would fit the next row fills this one first",
     "Datei /usr/local/KALMERIX.TER",
     20,
     {"Datei /usr/local/", "KALMERIX.TER"}},
    {"a path over three rows", "/aa/bbbb/cc/dddddd", 8, {"/aa/", "bbbb/cc/", "dddddd"}},
    {"a '/' that leads a path is no place to break", "Datei /verylongname/x", 14, {"Datei", "/verylongname/", "x"}},
    {"a long word without a '/' is cut on rows of its own", "ab cdefghijkl", 5, {"ab", "cdefg", "hijkl"}},
    {"blanks that end the text stay where they fit", "  Fehler 402: x! ", 20, {"  Fehler 402: x! "}},
    {"and go where they do not", "abcde ", 5, {"abcde"}},
    {"an indent as wide as the row is dropped", "    ab", 4, {"ab"}},
    {"a text without a word has no row", "   ", 10, {}},
};

TEST(TextRows, BreaksAtBlanksAndLongPathsAfterASlash) {
  for (const RowsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::text_rows(c.text, c.width), c.rows);
  }
}

}  // namespace
