// The ASCII table and the about box: read-only windows that close on a key while hot keys run.

#include <gtest/gtest.h>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

// Inside these tests keys(...) is the fixture's function while keys::kEnter goes through the
// namespace alias. Before :: the compiler looks only for namespaces, types and templates, so the
// shared name causes no clash.
class AsciiAbout : public screentest::FullScreenTest {
 protected:
  // Enter leaves the welcome box, then u and a pick the menu and its item by their letters. Tests
  // that need more keys give them in a further call, which carries on from the open table.
  void open_ascii_table() { keys({keys::kEnter, keys::from_char('u'), keys::from_char('a')}); }
};

// The window is laid over the picture of the main screen and fills rows 1 to 23, leaving only the
// top and bottom rows of the main screen in view. Code n stands in screen row 3 + (n - 1) / 13, in
// cell (n - 1) % 13 counted from 0: for 65 that is row 3 + 4 = 7 and cell 12, the last one. 254
// falls in cell 6 of the twentieth code row, so six cells stay empty. Codes 7 to 10, 13, 26 and 27
// have no character; 32 only looks that way because its character is the blank.
Picture ascii_table_picture() {
  Picture p = screentest::main_screen_15_march_1995();
  // These change row 0, which the window doesn't cover. The order counts: the H at column 2 lies
  // within the run of M that starts at column 1 and has to be set after it.
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 35, 9, 'S');
  p.block(1, 0,
          {
              // clang-format off
              "┌──────────────────────────────┤ ASCII-Tabelle ├───────────────────────────────┐",
              "│              American Standard Code for Information Interchange              │",
              "│  1 ☺│  2 ☻│  3 ♥│  4 ♦│  5 ♣│  6 ♠│  7  │  8  │  9  │ 10  │ 11 ♂│ 12 ♀│ 13   │",
              "│ 14 ♫│ 15 ☼│ 16 ►│ 17 ◄│ 18 ↕│ 19 ‼│ 20 ¶│ 21 §│ 22 ▬│ 23 ↨│ 24 ↑│ 25 ↓│ 26   │",
              "│ 27  │ 28 ∟│ 29 ↔│ 30 ▲│ 31 ▼│ 32  │ 33 !│ 34 \"│ 35 #│ 36 $│ 37 %│ 38 &│ 39 ' │",
              "│ 40 (│ 41 )│ 42 *│ 43 +│ 44 ,│ 45 -│ 46 .│ 47 /│ 48 0│ 49 1│ 50 2│ 51 3│ 52 4 │",
              "│ 53 5│ 54 6│ 55 7│ 56 8│ 57 9│ 58 :│ 59 ;│ 60 <│ 61 =│ 62 >│ 63 ?│ 64 @│ 65 A │",
              "│ 66 B│ 67 C│ 68 D│ 69 E│ 70 F│ 71 G│ 72 H│ 73 I│ 74 J│ 75 K│ 76 L│ 77 M│ 78 N │",
              "│ 79 O│ 80 P│ 81 Q│ 82 R│ 83 S│ 84 T│ 85 U│ 86 V│ 87 W│ 88 X│ 89 Y│ 90 Z│ 91 [ │",
              "│ 92 \\│ 93 ]│ 94 ^│ 95 _│ 96 `│ 97 a│ 98 b│ 99 c│100 d│101 e│102 f│103 g│104 h │",
              "│105 i│106 j│107 k│108 l│109 m│110 n│111 o│112 p│113 q│114 r│115 s│116 t│117 u │",
              "│118 v│119 w│120 x│121 y│122 z│123 {│124 |│125 }│126 ~│127 ⌂│128 Ç│129 ü│130 é │",
              "│131 â│132 ä│133 à│134 å│135 ç│136 ê│137 ë│138 è│139 ï│140 î│141 ì│142 Ä│143 Å │",
              "│144 É│145 æ│146 Æ│147 ô│148 ö│149 ò│150 û│151 ù│152 ÿ│153 Ö│154 Ü│155 ¢│156 £ │",
              "│157 ¥│158 ₧│159 ƒ│160 á│161 í│162 ó│163 ú│164 ñ│165 Ñ│166 ª│167 º│168 ¿│169 ⌐ │",
              "│170 ¬│171 ½│172 ¼│173 ¡│174 «│175 »│176 ░│177 ▒│178 ▓│179 ││180 ┤│181 ╡│182 ╢ │",
              "│183 ╖│184 ╕│185 ╣│186 ║│187 ╗│188 ╝│189 ╜│190 ╛│191 ┐│192 └│193 ┴│194 ┬│195 ├ │",
              "│196 ─│197 ┼│198 ╞│199 ╟│200 ╚│201 ╔│202 ╩│203 ╦│204 ╠│205 ═│206 ╬│207 ╧│208 ╨ │",
              "│209 ╤│210 ╥│211 ╙│212 ╘│213 ╒│214 ╓│215 ╫│216 ╪│217 ┘│218 ┌│219 █│220 ▄│221 ▌ │",
              "│222 ▐│223 ▀│224 α│225 ß│226 Γ│227 π│228 Σ│229 σ│230 µ│231 τ│232 Φ│233 Θ│234 Ω │",
              "│235 δ│236 ∞│237 φ│238 ε│239 ∩│240 ≡│241 ±│242 ≥│243 ≤│244 ⌠│245 ⌡│246 ÷│247 ≈ │",
              "│248 °│249 ∙│250 ·│251 √│252 ⁿ│253 ²│254 ■│     │     │     │     │     │      │",
              "└──────────────────────────────────────────────────────────────────────────────┘",
              // clang-format on
          },
          'T');
  return p;
}

TEST_F(AsciiAbout, AsciiTableShowsCodes1To254ThirteenARowAndSevenWithoutTheirCharacter) {
  open_ascii_table();
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), ascii_table_picture()));
}

TEST_F(AsciiAbout, HotKeysRunWhileTheTableStaysOpen) {
  open_ascii_table();
  // Alt-X is the key for ending the program, and n declines. The table must then stand exactly as
  // before, so neither the hot key nor its answer may count as the key that closes it.
  keys({keys::alt('x'), keys::from_char('n')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), ascii_table_picture()));
}

TEST_F(AsciiAbout, AnyOtherKeyClosesTheTable) {
  open_ascii_table();
  keys({keys::from_char(' ')});
  const platform::Screen& screen = screen_when_waiting();
  // Row 2 carried the headline of the table, so its absence shows that the window is gone.
  EXPECT_EQ(screen.row_text(2).find("American"), std::string::npos);
  // Row 7 held codes 53 to 65 while the table was open. The blanks after the name tell the menu
  // item from the window title, where a frame character follows the single blank.
  EXPECT_NE(screen.row_text(7).find("ASCII-Tabelle    "), std::string::npos);  // back in the pull-down
}

TEST_F(AsciiAbout, AboutBox) {
  keys({keys::kEnter, keys::kEnter, keys::from_char('b')});
  const platform::Screen& screen = screen_when_waiting();
  // The box covers columns 10 to 69 of rows 7 to 16. The expected rows include what remains
  // visible on both sides, so a box that is shifted or has the wrong size fails as well.
  EXPECT_TRUE(
      testsupport::ScreenRowsAre(screen, 7,
                                 {
                                     // clang-format off
          "│  Drucken┌────────────────────┤ Über KALMERIX ├─────────────────────┐░░░░░░░░░░",
          "│  Drucker│                                                          │░░░░░░░░░░",
          "├─────────│     KALMERIX 3.60 - Ein kleines Terminkalenderprogramm   │░░░░░░░░░░",
          "│  Über KA│     Portierung für Linux-Terminals                       │░░░░░░░░░░",
          "└─────────│                                                          │er ├─────┐",
          "░░░░░░░░░░│     Geschrieben in C++20, übersetzt mit GCC,             │         │",
          "░░░░░░░░░░│     gebaut mit CMake und Ninja;                          │         │",
          "░░░░░░░░░░│     Bildschirm über ncursesw, Ton über ALSA.             │         │",
          "░░░░░░░░░░│                                                          │         │",
          "░░░░░░░░░░└──────────────────────────────────────────────────────────┘So KW    │",
                                     // clang-format on
                                 }));
  // Two rows are enough to fix the edge: in the top row the cell right of the 60 window cells
  // keeps its 7, and from the next row on two cells there carry D.
  EXPECT_TRUE(testsupport::ScreenAttrsAre(screen, 7,
                                          {
                                              std::string(10, '.') + std::string(60, 'T') + "7",
                                              std::string(10, '.') + std::string(60, 'T') + "DD",
                                          },
                                          screentest::kLegend));
  keys({keys::kEnter, keys::kEnter, keys::from_char('b'), keys::kEnter});
  EXPECT_EQ(screen_when_waiting().row_text(8).find("KALMERIX"), std::string::npos);
}

}  // namespace
