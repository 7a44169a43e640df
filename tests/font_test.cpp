/*
 * Checks the glyphs of the 8x8 font by rules on their pixels: which cells are blank, which edges a
 * line must reach, which pictures mirror each other. Only the block characters are compared with
 * bytes written out in full. Tables of code page 437 codes feed the tests, and small helpers turn
 * a glyph into something to compare: a lit pixel, an edge profile, a mirrored copy, or a picture
 * for the failure message. Two tests go further and print through a Machine on a headless backend,
 * then read the cells back from the screen's pixels and hold them against the same font table. The
 * tests share nothing but constant data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/font8x8.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace kiihdytys::platform {
namespace {

// The code is an index from 0 to 255. A negative one would become a huge index in the cast, so a
// char above 127 has to go through unsigned char before it gets here.
const Glyph& GlyphOf(int code) {
  return font8x8()[static_cast<std::size_t>(code)];
}

// Bit 7 of a row byte is its leftmost pixel, so column 0 is shifted down by 7 and column 7 by 0.
// In a row of 0x80 only column 0 is lit. Row and column must both be 0 to 7.
bool Lit(const Glyph& glyph, int row, int col) {
  return ((glyph[static_cast<std::size_t>(row)] >> (7 - col)) & 1) != 0;
}

bool IsBlank(const Glyph& glyph) {
  for (std::uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

int LitInRow(const Glyph& glyph, int row) {
  int count = 0;
  for (int col = 0; col < 8; ++col) count += Lit(glyph, row, col) ? 1 : 0;
  return count;
}

bool ColumnBlank(const Glyph& glyph, int col) {
  for (int row = 0; row < 8; ++row) {
    if (Lit(glyph, row, col)) return false;
  }
  return true;
}

// Glyph drawn as '#'/'.' rows, so a failing comparison shows the picture.
std::string Picture(const Glyph& glyph) {
  std::string out;
  for (int row = 0; row < 8; ++row) {
    // The line break comes before each row, so the picture begins on a line of its own below the
    // message, and two pictures can be streamed one after the other.
    out += '\n';
    for (int col = 0; col < 8; ++col) out += Lit(glyph, row, col) ? '#' : '.';
  }
  return out;
}

// A pixel in column c moves to column 7 - c, whose mask is 0x80 shifted right by that number. A
// row of 0xC0 (columns 0 and 1) becomes 0x03 (columns 7 and 6).
Glyph MirrorLeftRight(const Glyph& glyph) {
  Glyph out{};
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      if (Lit(glyph, row, col)) {
        out[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> (7 - col));
      }
    }
  }
  return out;
}

// Whole rows change places and the bits within them stay, so the result does not depend on whether
// it is combined with MirrorLeftRight before or after.
Glyph FlipUpDown(const Glyph& glyph) {
  Glyph out{};
  for (std::size_t row = 0; row < 8; ++row) out[row] = glyph[7 - row];
  return out;
}

enum class Edge { kTop, kBottom, kLeft, kRight };

// The pixels lying on one edge of the cell; bit i is the i-th pixel along that edge.
std::uint8_t EdgeProfile(const Glyph& glyph, Edge edge) {
  switch (edge) {
    case Edge::kTop:
      // The row byte is returned as it stands, so on the top and bottom edges bit 0 is the
      // rightmost pixel. On the side edges bit 0 is the top row. Profiles of the two kinds can be
      // compared only after one of them is reversed.
      return glyph[0];
    case Edge::kBottom:
      return glyph[7];
    case Edge::kLeft:
    case Edge::kRight: {
      const int col = edge == Edge::kLeft ? 0 : 7;
      std::uint8_t profile = 0;
      for (int row = 0; row < 8; ++row) {
        // A line that leaves the cell on rows 3 and 4 sets bits 3 and 4, giving 0x18.
        if (Lit(glyph, row, col)) profile |= static_cast<std::uint8_t>(1 << row);
      }
      return profile;
    }
  }
  // Each edge has returned above; this gives the function a value on the path past the switch.
  return 0;
}

// Number of separate stretches of lit pixels in a profile.
int Strokes(std::uint8_t profile) {
  // Counts the places where a lit pixel follows an unlit one, with the pixel before bit 0 taken as
  // unlit. 0x18 gives 1, 0x24 (bits 2 and 5) gives 2, and an empty profile gives 0.
  int strokes = 0;
  bool previous = false;
  for (int i = 0; i < 8; ++i) {
    const bool on = ((profile >> i) & 1) != 0;
    if (on && !previous) ++strokes;
    previous = on;
  }
  return strokes;
}

// Bit i goes to bit 7 - i, so 0x38 becomes 0x1C. A profile that comes back unchanged, such as
// 0x24, is symmetric about the middle of the edge.
std::uint8_t Reversed(std::uint8_t profile) {
  std::uint8_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if ((profile >> i) & 1) out |= static_cast<std::uint8_t>(1 << (7 - i));
  }
  return out;
}

// The four straight lines are the references: the edges of every other box character are compared
// with theirs, so their own position is checked separately.
constexpr int kHorizontalSingle = 196;  // ─
constexpr int kHorizontalDouble = 205;  // ═
constexpr int kVerticalSingle = 179;    // │
constexpr int kVerticalDouble = 186;    // ║

TEST(Font8x8, UndrawnAndSpaceCharactersAreBlank) {
  for (int code : {0, 32, 255}) {
    EXPECT_TRUE(IsBlank(GlyphOf(code))) << "code " << code << Picture(GlyphOf(code));
  }
}

TEST(Font8x8, EveryPrintableAsciiCharacterIsDrawn) {
  for (int code = 33; code <= 126; ++code) {
    EXPECT_FALSE(IsBlank(GlyphOf(code))) << "'" << static_cast<char>(code) << "'";
  }
}

TEST(Font8x8, NoTwoDrawnGlyphsAreIdentical) {
  for (int a = 0; a < 256; ++a) {
    // The blank codes are equal to one another, so they are left out here. Which codes may be
    // blank is settled by other tests.
    if (IsBlank(GlyphOf(a))) continue;
    for (int b = a + 1; b < 256; ++b) {
      EXPECT_NE(GlyphOf(a), GlyphOf(b)) << "codes " << a << " and " << b << Picture(GlyphOf(a));
    }
  }
}

// Works in both directions: a listed letter must light row 7 and any other letter or digit must
// leave it empty, capitals such as J and Q included. Punctuation is skipped, as the underscore has
// its bar on that row.
TEST(Font8x8, OnlyDescendersReachTheBottomRow) {
  const std::string descenders = "gjpqy";
  for (int code = 33; code <= 126; ++code) {
    const char ch = static_cast<char>(code);
    const bool letter_or_digit =
        (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!letter_or_digit) continue;
    const bool descends = descenders.find(ch) != std::string::npos;
    EXPECT_EQ(GlyphOf(code)[7] != 0, descends) << "'" << ch << "'" << Picture(GlyphOf(code));
  }
}

// Text cells stand side by side with no gap between them, so the empty column 7 is what keeps a
// letter from touching the next one.
TEST(Font8x8, LettersAndDigitsLeaveTheRightColumnFree) {
  for (int code = 33; code <= 126; ++code) {
    const char ch = static_cast<char>(code);
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) {
      continue;
    }
    EXPECT_TRUE(ColumnBlank(GlyphOf(code), 7)) << "'" << ch << "'" << Picture(GlyphOf(code));
  }
}

enum class Mark { kAbove, kBelow };

struct AccentCase {
  int code;
  // Used directly as an index by GlyphOf, so it must be an ASCII letter.
  char base;
  Mark mark;
};

constexpr AccentCase kAccentCases[] = {
    {129, 'u', Mark::kAbove},  // ü
    {130, 'e', Mark::kAbove},  // é
    {131, 'a', Mark::kAbove},  // â
    {132, 'a', Mark::kAbove},  // ä
    {133, 'a', Mark::kAbove},  // à
    {134, 'a', Mark::kAbove},  // å
    {135, 'c', Mark::kBelow},  // ç
    {136, 'e', Mark::kAbove},  // ê
    {137, 'e', Mark::kAbove},  // ë
    {138, 'e', Mark::kAbove},  // è
    {139, 'i', Mark::kAbove},  // ï
    {140, 'i', Mark::kAbove},  // î
    {141, 'i', Mark::kAbove},  // ì
    {147, 'o', Mark::kAbove},  // ô
    {148, 'o', Mark::kAbove},  // ö
    {149, 'o', Mark::kAbove},  // ò
    {150, 'u', Mark::kAbove},  // û
    {151, 'u', Mark::kAbove},  // ù
    {152, 'y', Mark::kAbove},  // ÿ
    {160, 'a', Mark::kAbove},  // á
    {161, 'i', Mark::kAbove},  // í
    {162, 'o', Mark::kAbove},  // ó
    {163, 'u', Mark::kAbove},  // ú
    {164, 'n', Mark::kAbove},  // ñ
    {128, 'C', Mark::kBelow},  // Ç
    {142, 'A', Mark::kAbove},  // Ä
    {143, 'A', Mark::kAbove},  // Å
    {144, 'E', Mark::kAbove},  // É
    {153, 'O', Mark::kAbove},  // Ö
    {154, 'U', Mark::kAbove},  // Ü
    {165, 'N', Mark::kAbove},  // Ñ
};

// For a mark above, only the accented glyph's top row is looked at; the base letter's is not. For
// a cedilla the base must also leave row 7 empty, so that what is lit there can only belong to the
// mark.
TEST(Font8x8, AccentedLettersCarryAMarkTheirBaseLetterLacks) {
  for (const AccentCase& c : kAccentCases) {
    const Glyph& accented = GlyphOf(c.code);
    const Glyph& base = GlyphOf(c.base);
    EXPECT_FALSE(IsBlank(accented)) << "code " << c.code;
    EXPECT_NE(accented, base) << "code " << c.code << " looks just like '" << c.base << "'";
    if (c.mark == Mark::kAbove) {
      EXPECT_NE(accented[0], 0) << "code " << c.code << " has nothing on top" << Picture(accented);
    } else {
      EXPECT_EQ(base[7], 0) << "'" << c.base << "'";
      EXPECT_NE(accented[7], 0) << "code " << c.code << " has no cedilla" << Picture(accented);
    }
  }
}

struct CasePair {
  int lower;
  int upper;
};

constexpr CasePair kCasePairs[] = {
    {132, 142},  // ä Ä
    {148, 153},  // ö Ö
    {134, 143},  // å Å
    {130, 144},  // é É
    {129, 154},  // ü Ü
    {135, 128},  // ç Ç
    {164, 165},  // ñ Ñ
    {145, 146},  // æ Æ
};

TEST(Font8x8, LowerAndUpperCaseAccentedLettersDiffer) {
  for (const CasePair& pair : kCasePairs) {
    // Both blank checks are needed: a missing glyph would still differ from its drawn partner and
    // pass the comparison below.
    EXPECT_FALSE(IsBlank(GlyphOf(pair.lower))) << "code " << pair.lower;
    EXPECT_FALSE(IsBlank(GlyphOf(pair.upper))) << "code " << pair.upper;
    EXPECT_NE(GlyphOf(pair.lower), GlyphOf(pair.upper)) << pair.lower << " vs " << pair.upper;
  }
}

TEST(Font8x8, OtherDrawnLettersAreNotBlank) {
  for (int code : {168, 173, 174, 175, 225}) {  // ¿ ¡ « » ß
    EXPECT_FALSE(IsBlank(GlyphOf(code))) << "code " << code;
  }
}

struct BlockCase {
  int code;
  Glyph expected;
};

constexpr std::uint8_t kOn = 0xFF;

// With bit 7 leftmost, 0xF0 lights columns 0 to 3 and 0x0F columns 4 to 7. The two side halves
// together fill the cell, and so do the upper and lower ones, which meet between rows 3 and 4.
const BlockCase kBlockCases[] = {
    {219, {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn}},          // █
    {220, {0, 0, 0, 0, kOn, kOn, kOn, kOn}},                  // ▄
    {221, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // ▌
    {222, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // ▐
    {223, {kOn, kOn, kOn, kOn, 0, 0, 0, 0}},                  // ▀
};

TEST(Font8x8, BlockElementsAreExact) {
  for (const BlockCase& c : kBlockCases) {
    EXPECT_EQ(GlyphOf(c.code), c.expected)
        << "code " << c.code << Picture(GlyphOf(c.code)) << "\nwanted" << Picture(c.expected);
  }
}

// Both bounds are inclusive and hold for each row by itself, so the lit pixels cannot be bunched
// in a few rows. The ranges in the table do not overlap, which makes each shade denser than the
// one before it on every row.
struct ShadeCase {
  int code;
  int min_per_row;
  int max_per_row;
};

constexpr ShadeCase kShadeCases[] = {
    {176, 1, 3},  // ░ about a quarter lit
    {177, 4, 4},  // ▒ half lit
    {178, 5, 7},  // ▓ about three quarters lit
};

TEST(Font8x8, ShadesAreEvenlySpreadAtTheirDensity) {
  for (const ShadeCase& c : kShadeCases) {
    for (int row = 0; row < 8; ++row) {
      const int lit = LitInRow(GlyphOf(c.code), row);
      EXPECT_GE(lit, c.min_per_row) << "code " << c.code << " row " << row;
      EXPECT_LE(lit, c.max_per_row) << "code " << c.code << " row " << row;
    }
  }
}

// Four lit pixels to a row would also fit vertical stripes, such as 0xAA on all eight rows.
// Comparing each pixel with the one below it as well as the one beside it rules these out.
TEST(Font8x8, MediumShadeIsACheckerboardThatTiles) {
  const Glyph& shade = GlyphOf(177);
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      // Wrapping around checks the seam against the neighbouring cell too.
      EXPECT_NE(Lit(shade, row, col), Lit(shade, row, (col + 1) % 8)) << row << "," << col;
      EXPECT_NE(Lit(shade, row, col), Lit(shade, (row + 1) % 8, col)) << row << "," << col;
    }
  }
}

enum class Line { kNone, kSingle, kDouble };

// What kind of line, if any, leaves the cell through each of its four sides. What the lines do
// inside the cell is not described.
struct BoxCase {
  int code;
  Line up;
  Line down;
  Line left;
  Line right;
};

constexpr Line N = Line::kNone;
constexpr Line S = Line::kSingle;
constexpr Line D = Line::kDouble;

// The codes run from 179 to 218 without a gap. As an example, {213, N, S, N, D} is a corner with a
// single line going down and a double one going right, and nothing on its top and left edges.
constexpr BoxCase kBoxCases[] = {
    // code  up down left right
    {179, S, S, N, N},  // │
    {180, S, S, S, N},  // ┤
    {181, S, S, D, N},  // ╡
    {182, D, D, S, N},  // ╢
    {183, N, D, S, N},  // ╖
    {184, N, S, D, N},  // ╕
    {185, D, D, D, N},  // ╣
    {186, D, D, N, N},  // ║
    {187, N, D, D, N},  // ╗
    {188, D, N, D, N},  // ╝
    {189, D, N, S, N},  // ╜
    {190, S, N, D, N},  // ╛
    {191, N, S, S, N},  // ┐
    {192, S, N, N, S},  // └
    {193, S, N, S, S},  // ┴
    {194, N, S, S, S},  // ┬
    {195, S, S, N, S},  // ├
    {196, N, N, S, S},  // ─
    {197, S, S, S, S},  // ┼
    {198, S, S, N, D},  // ╞
    {199, D, D, N, S},  // ╟
    {200, D, N, N, D},  // ╚
    {201, N, D, N, D},  // ╔
    {202, D, N, D, D},  // ╩
    {203, N, D, D, D},  // ╦
    {204, D, D, N, D},  // ╠
    {205, N, N, D, D},  // ═
    {206, D, D, D, D},  // ╬
    {207, S, N, D, D},  // ╧
    {208, D, N, S, S},  // ╨
    {209, N, S, D, D},  // ╤
    {210, N, D, S, S},  // ╥
    {211, D, N, N, S},  // ╙
    {212, S, N, N, D},  // ╘
    {213, N, S, N, D},  // ╒
    {214, N, D, N, S},  // ╓
    {215, D, D, S, S},  // ╫
    {216, S, S, D, D},  // ╪
    {217, S, N, S, N},  // ┘
    {218, N, S, N, S},  // ┌
};

TEST(Font8x8, StraightLinesCrossTheMiddleOfTheCell) {
  const std::uint8_t single_h = EdgeProfile(GlyphOf(kHorizontalSingle), Edge::kLeft);
  const std::uint8_t single_v = EdgeProfile(GlyphOf(kVerticalSingle), Edge::kTop);
  const std::uint8_t double_h = EdgeProfile(GlyphOf(kHorizontalDouble), Edge::kLeft);
  const std::uint8_t double_v = EdgeProfile(GlyphOf(kVerticalDouble), Edge::kTop);
  for (std::uint8_t single : {single_h, single_v}) {
    // The unary plus turns the byte into an int, which would otherwise be streamed as a character.
    EXPECT_EQ(Strokes(single), 1) << +single;
    // 0x18 is the middle two of the eight pixels. Together with the single stroke this allows a
    // thicker line such as 0x38, but not one that lies beside the middle.
    EXPECT_EQ(single & 0x18, 0x18) << "single line misses the middle pair: " << +single;
  }
  for (std::uint8_t doubled : {double_h, double_v}) {
    EXPECT_EQ(Strokes(doubled), 2) << +doubled;
    EXPECT_EQ(Reversed(doubled), doubled) << "double line is off centre: " << +doubled;
  }
  // A top profile counts from the right and a left profile from the top, so one is reversed before
  // they are compared. A vertical line on columns 2 to 4 reads 0x38 and reverses to 0x1C, which is
  // a horizontal line on rows 2 to 4.
  EXPECT_EQ(Reversed(single_v), single_h) << "vertical and horizontal lines sit differently";
}

TEST(Font8x8, BoxDrawingLinesMeetEveryEdgeTheyShould) {
  const Glyph& single_h = GlyphOf(kHorizontalSingle);
  const Glyph& double_h = GlyphOf(kHorizontalDouble);
  const Glyph& single_v = GlyphOf(kVerticalSingle);
  const Glyph& double_v = GlyphOf(kVerticalDouble);
  // What a line of each kind leaves on an edge; neighbouring cells line up when these match.
  auto expected = [&](Line line, Edge edge) -> std::uint8_t {
    // No line means that the whole edge must be empty, not just its middle.
    if (line == Line::kNone) return 0;
    const bool across = edge == Edge::kLeft || edge == Edge::kRight;
    const Glyph& reference = across ? (line == Line::kSingle ? single_h : double_h)
                                    : (line == Line::kSingle ? single_v : double_v);
    // Left and right arms are both held against the left edge of the horizontal reference, and up
    // and down arms against the top edge of the vertical one. Two neighbours that match the same
    // profile therefore join. The references are in the table too, so their far edges are checked
    // the same way.
    return EdgeProfile(reference, across ? Edge::kLeft : Edge::kTop);
  };
  struct Arm {
    const char* name;
    Edge edge;
    // A pointer to member lets one loop read the kind of line for each side out of the same table
    // row.
    Line BoxCase::*line;
  };
  const Arm arms[] = {{"top", Edge::kTop, &BoxCase::up},
                      {"bottom", Edge::kBottom, &BoxCase::down},
                      {"left", Edge::kLeft, &BoxCase::left},
                      {"right", Edge::kRight, &BoxCase::right}};
  for (const BoxCase& c : kBoxCases) {
    const Glyph& glyph = GlyphOf(c.code);
    for (const Arm& arm : arms) {
      EXPECT_EQ(+EdgeProfile(glyph, arm.edge), +expected(c.*arm.line, arm.edge))
          << "code " << c.code << " " << arm.name << " edge" << Picture(glyph);
    }
  }
}

struct MirrorCase {
  int first;
  int second;
};

// Each pair stands here once, since mirroring twice gives the first picture back. Characters that
// are their own mirror image are not listed.
constexpr MirrorCase kLeftRightMirrors[] = {
    {'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}, {'/', '\\'}, {174, 175},  // « »
    {16, 17},                                                                 // ► ◄
    {26, 27},                                                                 // → ←
    {218, 191},                                                               // ┌ ┐
    {192, 217},                                                               // └ ┘
    {195, 180},                                                               // ├ ┤
    {201, 187},                                                               // ╔ ╗
    {200, 188},                                                               // ╚ ╝
    {204, 185},                                                               // ╠ ╣
    {213, 184},                                                               // ╒ ╕
    {214, 183},                                                               // ╓ ╖
    {212, 190},                                                               // ╘ ╛
    {211, 189},                                                               // ╙ ╜
    {198, 181},                                                               // ╞ ╡
    {199, 182},                                                               // ╟ ╢
    {169, 170},                                                               // ⌐ ¬
    {243, 242},                                                               // ≤ ≥
};

constexpr MirrorCase kUpDownFlips[] = {
    {30, 31},    // ▲ ▼
    {218, 192},  // ┌ └
    {191, 217},  // ┐ ┘
    {194, 193},  // ┬ ┴
    {201, 200},  // ╔ ╚
    {187, 188},  // ╗ ╝
    {203, 202},  // ╦ ╩
    {213, 212},  // ╒ ╘
    {214, 211},  // ╓ ╙
    {184, 190},  // ╕ ╛
    {183, 189},  // ╖ ╜
    {209, 207},  // ╤ ╧
    {210, 208},  // ╥ ╨
};

// Compares all 64 pixels, so it also covers the inside of the cell, which the edge profiles do not
// see.
TEST(Font8x8, PairedSymbolsAreMirrorImages) {
  for (const MirrorCase& c : kLeftRightMirrors) {
    EXPECT_EQ(MirrorLeftRight(GlyphOf(c.first)), GlyphOf(c.second))
        << c.first << " and " << c.second << Picture(GlyphOf(c.first))
        << Picture(GlyphOf(c.second));
  }
  for (const MirrorCase& c : kUpDownFlips) {
    EXPECT_EQ(FlipUpDown(GlyphOf(c.first)), GlyphOf(c.second))
        << c.first << " and " << c.second << Picture(GlyphOf(c.first))
        << Picture(GlyphOf(c.second));
  }
}

// The picture a text cell shows, read back from the screen.
Glyph CellOnScreen(const Screen& screen, int row, int column) {
  // Rows and columns count from 1 and pixels from 0: the cell at row 10, column 21 starts at x
  // 160, y 72. Any colour but 0 counts as lit, so the text must have been printed in a colour
  // other than 0.
  Glyph out{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (screen.pixel((column - 1) * 8 + x, (row - 1) * 8 + y) != 0) {
        out[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
  }
  return out;
}

TEST(Font8x8, EveryCharacterButTheBlanksPrintsAPictureOfItsOwn) {
  HeadlessBackend backend;
  Machine m(backend);
  m.set_screen();
  // Sixteen to a row with a blank cell between, so every cell is read back alone.
  auto cell = [](int code) { return std::pair{1 + code / 16, 1 + (code % 16) * 2}; };
  for (int code = 0; code < 256; ++code) {
    const auto [row, column] = cell(code);
    m.locate(row, column);
    // A string of length 1 is built so that code 0 is handed over as a character, where a C string
    // would be empty. Codes such as 10 and 13 must come out as pictures too.
    m.print_text(std::string(1, static_cast<char>(code)), false);
  }
  // Read back only after all 256 codes are printed, so that a character which spoils a cell drawn
  // before it is noticed. Code 255 is the last, at row 16, column 31.
  std::vector<Glyph> shown;
  for (int code = 0; code < 256; ++code) {
    const auto [row, column] = cell(code);
    shown.push_back(CellOnScreen(m.screen(), row, column));
  }
  for (std::size_t code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(IsBlank(shown[code]), blank) << "code " << code << Picture(shown[code]);
    EXPECT_EQ(shown[code], GlyphOf(static_cast<int>(code))) << "code " << code;
  }
  for (std::size_t a = 0; a < 256; ++a) {
    if (IsBlank(shown[a])) continue;
    for (std::size_t b = a + 1; b < 256; ++b) {
      EXPECT_NE(shown[a], shown[b]) << "codes " << a << " and " << b << Picture(shown[a]);
    }
  }
}

TEST(Font8x8, TypedNameWithSymbolsReachesTheScreen) {
  // As the window hands them over: UTF-8, mapped to the code page on the way in.
  const Text typed = utf8_to_cp437("£¥½¼µªº¿¢α");
  // Ten characters become ten bytes, one for each text cell. The rest of the test relies on this,
  // so it stops here if the mapping differs.
  ASSERT_EQ(typed, "\x9C\x9D\xAB\xAC\xE6\xA6\xA7\xA8\x9B\xE0");
  HeadlessBackend backend;
  Machine m(backend);
  m.set_screen();
  m.locate(10, 10);
  // The name and the Enter that ends it are queued before read_line asks for them.
  backend.feed_text(typed);
  backend.feed(kKeyEnter);
  const Text name = m.read_line("Pelaaja1:");
  ASSERT_EQ(name, typed);
  // The echo follows "Pelaaja1:? " (11 cells from column 10); the name printed again later, as
  // the garage and the races print it, shows the same pictures.
  m.locate(1, 30);
  m.print_text(name, false);
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Where char is signed, 0x9C would be -100; by way of unsigned char it becomes 156, the
    // glyph's code.
    const auto code = static_cast<unsigned char>(name[i]);
    const int offset = static_cast<int>(i);
    const Glyph echoed = CellOnScreen(m.screen(), 10, 21 + offset);
    EXPECT_FALSE(IsBlank(echoed)) << "code " << +code << " echoed blank";
    EXPECT_EQ(echoed, GlyphOf(code)) << "code " << +code;
    EXPECT_EQ(CellOnScreen(m.screen(), 1, 30 + offset), GlyphOf(code)) << "code " << +code;
  }
}

// Each value stands for two answers: whether rows 0 and 1 are empty, and whether the glyph goes
// below the line into row 7.
enum class Height { kCapital, kSmall, kSmallDescending, kTallDescending };

struct LetterLineCase {
  int code;
  Height height;
};

constexpr LetterLineCase kLetterLineCases[] = {
    {156, Height::kCapital},          // £
    {157, Height::kCapital},          // ¥
    {226, Height::kCapital},          // Γ
    {228, Height::kCapital},          // Σ
    {233, Height::kCapital},          // Θ
    {234, Height::kCapital},          // Ω
    {225, Height::kCapital},          // ß
    {235, Height::kCapital},          // δ (an ascender)
    {224, Height::kSmall},            // α
    {227, Height::kSmall},            // π
    {229, Height::kSmall},            // σ
    {231, Height::kSmall},            // τ
    {238, Height::kSmall},            // ε
    {230, Height::kSmallDescending},  // µ
    {159, Height::kTallDescending},   // ƒ
};

TEST(Font8x8, LettersOfTheUpperHalfStandOnTheLettersLines) {
  const int base = 6;  // the row the ASCII letters stand on
  // Ties the row numbers used below to the font itself: a small x stands on row 6 and stays out of
  // row 1. If the letters were moved, this would fail before the table is tried.
  ASSERT_NE(GlyphOf('x')[base], 0);
  ASSERT_EQ(GlyphOf('x')[1], 0);
  for (const LetterLineCase& c : kLetterLineCases) {
    const Glyph& glyph = GlyphOf(c.code);
    const bool small = c.height == Height::kSmall || c.height == Height::kSmallDescending;
    const bool descends =
        c.height == Height::kSmallDescending || c.height == Height::kTallDescending;
    // A tall letter needs a lit pixel in only one of the two top rows, while a small one must
    // leave both empty. Row 2 is where the small letters begin, and it must be lit in all of them.
    // So ƒ needs something in row 0 or 1, and pixels in rows 2, 6 and 7.
    EXPECT_EQ(glyph[0] == 0 && glyph[1] == 0, small) << "code " << c.code << Picture(glyph);
    EXPECT_NE(glyph[2], 0) << "code " << c.code << Picture(glyph);
    EXPECT_NE(glyph[base], 0) << "code " << c.code << Picture(glyph);
    EXPECT_EQ(glyph[7] != 0, descends) << "code " << c.code << Picture(glyph);
    EXPECT_TRUE(ColumnBlank(glyph, 7)) << "code " << c.code << Picture(glyph);
  }
}

TEST(Font8x8, SuperscriptsAndOrdinalsKeepToTheTopOfTheCell) {
  for (int code : {252, 253}) {  // ⁿ ²
    const Glyph& glyph = GlyphOf(code);
    EXPECT_NE(glyph[0], 0) << "code " << code << Picture(glyph);
    for (std::size_t row = 5; row < 8; ++row) {
      EXPECT_EQ(glyph[row], 0) << "code " << code << Picture(glyph);
    }
  }
  for (int code : {166, 167}) {  // ª º: a small letter over a bar on the line
    const Glyph& glyph = GlyphOf(code);
    EXPECT_EQ(glyph[5], 0) << "code " << code << Picture(glyph);
    // The mask 0x7E takes columns 0 and 7 off the underscore's bar, so the bars of two ordinals
    // side by side do not run together. The empty row 5 parts the letter from its bar.
    EXPECT_EQ(glyph[6], GlyphOf('_')[7] & 0x7E) << "code " << code << Picture(glyph);
    EXPECT_EQ(glyph[7], 0) << "code " << code << Picture(glyph);
  }
}

TEST(Font8x8, InverseSymbolsAreTheirPartnersInverted) {
  for (auto [plain, inverse] : {std::pair{7, 8}, std::pair{9, 10}}) {  // • ◘, ○ ◙
    Glyph inverted{};
    for (std::size_t row = 0; row < 8; ++row) {
      // The operand is widened to int before it is inverted, and the cast drops the extra high
      // bits: 0x3C becomes 0xC3.
      inverted[row] = static_cast<std::uint8_t>(~GlyphOf(plain)[row]);
    }
    EXPECT_EQ(GlyphOf(inverse), inverted) << plain << " and " << inverse;
  }
}

TEST(Font8x8, IntegralHalvesStackIntoOneSign) {
  const Glyph& top = GlyphOf(244);     // ⌠
  const Glyph& bottom = GlyphOf(245);  // ⌡
  // On rows one above the other the stem runs on without a gap or a step.
  EXPECT_NE(top[7], 0);
  EXPECT_EQ(top[7], bottom[0]);
  // The stem also matches the vertical bar, so a sign can be made taller with bars between its
  // halves.
  EXPECT_EQ(top[7], GlyphOf('|')[0]);
  // The lower half is the upper one given a half turn. As the stem rows are also equal, the stem
  // has to be symmetric about the middle of the cell.
  EXPECT_EQ(MirrorLeftRight(FlipUpDown(top)), bottom) << Picture(top) << Picture(bottom);
}

TEST(Font8x8, MenuCursorIsBoldAndPointsRight) {
  const Glyph& cursor = GlyphOf(175);  // »
  int lit = 0;
  for (int row = 0; row < 8; ++row) lit += LitInRow(cursor, row);
  EXPECT_GE(lit, 16) << Picture(cursor);
  // The tips of a right-pointing mark sit further right on the middle rows than at the ends.
  auto rightmost = [&](int row) {
    for (int col = 7; col >= 0; --col) {
      if (Lit(cursor, row, col)) return col;
    }
    // An empty row counts as lying left of column 0.
    return -1;
  };
  int top = -1;
  int bottom = -1;
  for (int row = 0; row < 8; ++row) {
    if (cursor[static_cast<std::size_t>(row)] == 0) continue;
    // Finds the first and last rows with anything lit, so the test does not depend on where in the
    // cell the mark sits.
    if (top < 0) top = row;
    bottom = row;
  }
  // A blank glyph would leave both rows at -1, which must not be used as an index below.
  ASSERT_GE(top, 0);
  // Rounds down when the number of rows is even: for rows 1 to 6 it takes row 3. Both comparisons
  // are strict, so a mark with a straight right side fails.
  const int middle = (top + bottom) / 2;
  EXPECT_GT(rightmost(middle), rightmost(top)) << Picture(cursor);
  EXPECT_GT(rightmost(middle), rightmost(bottom)) << Picture(cursor);
}

}  // namespace
}  // namespace kiihdytys::platform
