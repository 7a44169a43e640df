// The machine's services: conversions, the generator, number printing, the text grid, the
// drawing primitives, the key buffer and the name line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/convert.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/number_format.h"
#include "platform/random.h"

namespace kiihdytys::platform {
namespace {

TEST(Conversions, RoundHalfEvenAndFloor) {
  struct Case {
    double x;
    std::int16_t rounded;
    std::int16_t floored;
  };
  const Case cases[] = {
      {2.5, 2, 2},  {3.5, 4, 3},  {-2.5, -2, -3}, {-0.5, 0, -1},  {0.5, 0, 0},
      {1.49, 1, 1}, {1.51, 2, 1}, {-1.2, -1, -2}, {39.7, 40, 39}, {1004.0, 1004, 1004},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_int16(c.x), c.rounded) << c.x;
    EXPECT_EQ(floor_int16(c.x), c.floored) << c.x;
  }
}

TEST(Conversions, StoresIntoSixteenBitsWrapAndNeverTrap) {
  EXPECT_EQ(to_int16(32768.0), -32768);
  EXPECT_EQ(to_int16(65537.0), 1);
  EXPECT_EQ(to_int16(1e30), to_int16(2147483647.0));
  EXPECT_EQ(to_int16(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(to_pixel(1e30), 40000);
  EXPECT_EQ(to_pixel(-1e30), -40000);
}

TEST(RandomGenerator, DrawsTheKnownSequenceFromTheFixedSeed) {
  Random r;
  EXPECT_FLOAT_EQ(r.next(), 0.7055475f);
  EXPECT_FLOAT_EQ(r.next(), 0.533424f);
  EXPECT_FLOAT_EQ(r.next(), 0.5795186f);
  EXPECT_EQ(r.draws(), 3u);
  // Every value is a multiple of 2^-24 in [0, 1).
  for (int i = 0; i < 100000; ++i) {
    const float u = r.next();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
}

TEST(NumberFormat, Integers) {
  EXPECT_EQ(format_integer(10000), " 10000 ");
  EXPECT_EQ(format_integer(0), " 0 ");
  EXPECT_EQ(format_integer(-14), "-14 ");
  EXPECT_EQ(format_integer(-32768), "-32768 ");
}

TEST(NumberFormat, RealsWithSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {40.0f, " 40 "},
      {0.5f, " .5 "},
      {-0.04f, "-.04 "},
      {0.092f, " .092 "},
      {30.0f, " 30 "},
      {-14.0f, "-14 "},
      {12.5f, " 12.5 "},
      {2.155f, " 2.155 "},
      {1234567.0f, " 1234567 "},
      {123.4567f, " 123.4567 "},
      {0.1234567f, " .1234567 "},
      {1.0f / 3.0f, " .3333333 "},
      {9999999.0f, " 9999999 "},
      {10000000.0f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {-25000000.0f, "-2.5E+07 "},
      {0.001f, " .001 "},
      {0.0000001f, " .0000001 "},
      {0.01234567f, " 1.234567E-02 "},
      {0.00000001f, " 1E-08 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(format_real(c.value), c.text) << c.value;
  EXPECT_EQ(format_real(std::numeric_limits<float>::infinity()), " Inf ");
}

// A machine whose every poll finds nothing, for the operations that never wait.
struct Bare {
  HeadlessBackend backend;
  Machine m{backend};
  const Screen& screen() const { return m.screen(); }
};

TEST(TextGrid, PrintsCellsInTheCurrentColourOverBlack) {
  Bare b;
  b.m.set_screen();
  b.m.set_color(14);
  b.m.locate(2, 3);
  b.m.print_text("\xDB", false);  // a full block: all 64 pixels lit
  for (int y = 8; y < 16; ++y) {
    for (int x = 16; x < 24; ++x) ASSERT_EQ(b.screen().pixel(x, y), 14);
  }
  EXPECT_EQ(b.screen().pixel(15, 8), 0);
  EXPECT_EQ(b.screen().column(), 4);
  // A blank replaces the whole cell, glyph and background.
  b.m.locate(2, 3);
  b.m.print_text(" ", false);
  EXPECT_EQ(b.screen().pixel(16, 8), 0);
}

// The short race reprints the rival's name over itself until a key comes: no new picture.
TEST(TextGrid, TextPrintedOverItselfChangesNothing) {
  struct Case {
    const char* what;
    const char* second;
    int color;
    bool changes;
  };
  for (const Case& c :
       {Case{"the same text", "Seiko", 14, false}, Case{"another letter", "Seika", 14, true},
        Case{"another colour", "Seiko", 12, true},
        Case{"a blank over a letter", "Seik ", 14, true}}) {
    Bare b;
    b.m.set_color(14);
    b.m.locate(3, 27);
    b.m.print_text("Seiko", false);
    const auto before = b.screen().version();
    b.m.set_color(c.color);
    b.m.locate(3, 27);
    b.m.print_text(c.second, false);
    EXPECT_EQ(b.screen().version() != before, c.changes) << c.what;
    EXPECT_EQ(b.screen().column(), 27 + static_cast<int>(std::string(c.second).size())) << c.what;
  }
}

TEST(TextGrid, WrapsPastColumnEightyAndEndsLines) {
  Bare b;
  b.m.locate(3, 79);
  b.m.print_text("ab", false);  // fills 79 and 80; the row is full but the cursor waits there
  EXPECT_EQ(b.screen().row(), 3);
  b.m.print_text("c", false);  // goes on at column 1 of row 4
  EXPECT_EQ(b.screen().row(), 4);
  EXPECT_EQ(b.screen().column(), 2);
  b.m.print_text("", true);
  EXPECT_EQ(b.screen().row(), 5);
  EXPECT_EQ(b.screen().column(), 1);
  // A line end after a full row moves one row, not two.
  b.m.locate(6, 71);
  b.m.print_text("0123456789", true);
  EXPECT_EQ(b.screen().row(), 7);
  EXPECT_EQ(b.screen().scrolls(), 0);
}

TEST(TextGrid, RowsOneToTwentyFourScrollWithTheirDrawingsRowTwentyFiveNever) {
  struct Case {
    int row;
    bool endLine;
    int scrolls;
    int rowAfter;
  };
  const Case cases[] = {
      {23, true, 0, 24},  {24, false, 0, 24}, {24, true, 1, 24},
      {25, false, 0, 25}, {25, true, 1, 24},
  };
  for (const Case& c : cases) {
    Bare b;
    b.m.set_color(5);
    b.m.plot_point(100, 20);   // a drawing on text row 3
    b.m.plot_point(100, 196);  // a drawing on text row 25
    b.m.locate(c.row, 1);
    b.m.print_text("x", c.endLine);
    EXPECT_EQ(b.screen().scrolls(), c.scrolls) << c.row;
    EXPECT_EQ(b.screen().row(), c.rowAfter) << c.row;
    if (c.scrolls == 1) {
      EXPECT_EQ(b.screen().pixel(100, 12), 5) << "drawings scroll with the text";
      EXPECT_EQ(b.screen().pixel(100, 20), 0);
      EXPECT_EQ(b.screen().pixel(100, 196), 5) << "row 25 stays";
      for (int x = 0; x < 640; ++x) ASSERT_EQ(b.screen().pixel(x, 188), 0) << "row 24 cleared";
    }
  }
}

TEST(TextGrid, NumberThatDoesNotFitStartsOnTheNextRow) {
  Bare b;
  b.m.locate(5, 76);
  b.m.print_number(10000, false);  // " 10000 " is 7 cells, 5 are left
  EXPECT_EQ(b.screen().row(), 6);
  EXPECT_EQ(b.screen().column(), 8);
  b.m.locate(7, 74);
  b.m.print_number(10000, false);  // exactly fits in 74..80
  EXPECT_EQ(b.screen().row(), 7);
  EXPECT_EQ(b.screen().column(), 81);
}

TEST(Drawing, LineDrawsBothEndsAndClips) {
  Bare b;
  b.m.set_color(3);
  b.m.draw_line(10, 10, 14, 12);
  EXPECT_EQ(b.screen().pixel(10, 10), 3);
  EXPECT_EQ(b.screen().pixel(14, 12), 3);
  b.m.draw_line(-5, 0, 5, 0);
  for (int x = 0; x <= 5; ++x) EXPECT_EQ(b.screen().pixel(x, 0), 3);
  b.m.draw_line(600, 199, 700, 199);  // runs off the right edge
  EXPECT_EQ(b.screen().pixel(639, 199), 3);
  b.m.draw_line(-1e9, -1e9, 1e9, 1e9);  // far outside: clipped, and it returns
}

TEST(Drawing, RealCoordinatesRoundHalfToEven) {
  Bare b;
  b.m.set_color(4);
  b.m.plot_point(2.5, 10.5);  // (2, 10)
  b.m.plot_point(3.5, 11.5);  // (4, 12)
  EXPECT_EQ(b.screen().pixel(2, 10), 4);
  EXPECT_EQ(b.screen().pixel(4, 12), 4);
  EXPECT_EQ(b.screen().pixel(3, 10), 0);
  EXPECT_EQ(b.screen().pixel(3, 11), 0);
}

TEST(Drawing, CircleIsSquashedByTheScreensAspect) {
  Bare b;
  b.m.set_color(2);
  b.m.draw_circle(180, 45, 10);
  // Horizontal radius 10, vertical 10 x 107/256 = 4.18.
  EXPECT_EQ(b.screen().pixel(170, 45), 2);
  EXPECT_EQ(b.screen().pixel(190, 45), 2);
  EXPECT_EQ(b.screen().pixel(180, 41), 2);
  EXPECT_EQ(b.screen().pixel(180, 49), 2);
  EXPECT_EQ(b.screen().pixel(180, 45), 0);
  EXPECT_EQ(b.screen().pixel(180, 40), 0);
  EXPECT_EQ(b.screen().pixel(169, 45), 0);
}

TEST(Drawing, FilledCirclesStayInsideTheirOutline) {
  // Every radius the game draws must close its outline, or the fill would run over the screen.
  for (int r = 1; r <= 120; ++r) {
    Bare b;
    b.m.set_color(6);
    b.m.draw_circle(320, 100, r);
    b.m.flood_fill(320, 100);
    const int ry = static_cast<int>(std::ceil(r * 107.0 / 256.0)) + 1;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (std::abs(x - 320) > r + 1 || std::abs(y - 100) > ry) {
          ASSERT_EQ(b.screen().pixel(x, y), 0) << "radius " << r << " leaked at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(b.screen().pixel(320, 100), 6);
  }
}

TEST(Drawing, FillStopsAtItsOwnColourAndTheEdges) {
  Bare b;
  b.m.set_color(9);
  // A box with a pixel of another colour on its border: only the fill colour bounds it.
  b.m.draw_line(10, 10, 20, 10);
  b.m.draw_line(10, 15, 20, 15);
  b.m.draw_line(10, 10, 10, 15);
  b.m.draw_line(20, 10, 20, 15);
  b.m.set_color(4);
  b.m.plot_point(15, 12);  // an island inside
  b.m.set_color(9);
  b.m.flood_fill(12, 12);
  EXPECT_EQ(b.screen().pixel(15, 12), 9) << "other colours are filled over";
  EXPECT_EQ(b.screen().pixel(19, 14), 9);
  EXPECT_EQ(b.screen().pixel(21, 12), 0);
  EXPECT_EQ(b.screen().pixel(9, 12), 0);
}

TEST(Drawing, FillDoesNothingOffScreenOrOnItsOwnColour) {
  Bare b;
  b.m.set_color(1);
  b.m.flood_fill(-1, 50);
  b.m.flood_fill(320, 200);
  EXPECT_EQ(b.screen().pixel(0, 50), 0);
  b.m.plot_point(30, 30);
  b.m.flood_fill(30, 30);  // starts on the fill colour
  EXPECT_EQ(b.screen().pixel(31, 30), 0);
  b.m.flood_fill(300, 100);  // an open screen fills whole
  for (std::uint8_t p : b.screen().pixels()) ASSERT_EQ(p, 1);
}

TEST(Drawing, FillFollowsWindingPassages) {
  // A comb of walls with gaps at alternate ends: the fill must find its way through each.
  Bare b;
  b.m.set_color(7);
  for (int x = 2; x < 60; x += 4) {
    const bool fromTop = (x / 4) % 2 == 0;
    b.m.draw_line(x, fromTop ? 0 : 3, x, fromTop ? 196 : 199);
  }
  b.m.set_color(12);
  b.m.draw_line(62, 0, 62, 199);
  b.m.set_color(7);
  b.m.flood_fill(0, 100);
  EXPECT_EQ(b.screen().pixel(61, 100), 7);
  EXPECT_EQ(b.screen().pixel(62, 100), 7) << "the other colour's wall is no border";
  EXPECT_EQ(b.screen().pixel(639, 0), 7);
}

TEST(KeyBufferTest, HoldsFifteenKeysOldestFirstAndDropsMore) {
  KeyBuffer k;
  for (int i = 0; i < 20; ++i) k.push(std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(k.size(), KeyBuffer::kCapacity);
  EXPECT_EQ(k.pop(), "a");
  EXPECT_TRUE(k.push(kKeyUp));
  std::string order;
  while (!k.empty()) order += k.pop();
  EXPECT_EQ(order, std::string("bcdefghijklmno") + std::string(kKeyUp));
  EXPECT_EQ(k.pop(), "");
}

TEST(Cp437, TypedUtf8MapsToTheCodePageAndDropsTheRest) {
  EXPECT_EQ(utf8_to_cp437("Ä"), "\x8E");
  EXPECT_EQ(utf8_to_cp437("äöåÄÖÅéü"), "\x84\x94\x86\x8E\x99\x8F\x82\x81");
  EXPECT_EQ(utf8_to_cp437("a€b\x01"
                          "c"),
            "abc");                            // no euro sign, no control characters
  EXPECT_EQ(utf8_to_cp437("x\xC3"), "x");      // a sequence cut short
  EXPECT_EQ(utf8_to_cp437("\x80\xFFz"), "z");  // stray bytes
  EXPECT_EQ(utf8_to_cp437("日本"), "");
  EXPECT_EQ(cp437_to_utf8("\x84\xAF\xDB"), "ä»█");
}

TEST(Tones, EachWaitsForTheOneSoundingAndFractionsOfTicksCount) {
  Bare b;
  b.m.keep_tone_log(true);
  b.m.play_tone(200, 1);
  EXPECT_EQ(b.m.now(), 0) << "the first tone returns while it sounds";
  b.m.play_tone(500, 0.5);
  const Nanos tick = static_cast<Nanos>(std::llround(1e9 / kTicksPerSecond));
  EXPECT_NEAR(static_cast<double>(b.m.now()), static_cast<double>(tick), 1.0);
  b.m.play_tone(0, -3);      // out of range: silent and zero long, but harmless
  b.m.play_tone(1e12, 1e9);  // held to an hour
  ASSERT_EQ(b.m.tone_log().size(), 4u);
  EXPECT_EQ(b.m.tone_log()[2].length, 0);
  EXPECT_EQ(b.m.tone_log()[3].length, 3600 * kNanosPerSecond);
}

TEST(ReadLine, EchoesEditsAndHoldsTheTextToItsRow) {
  HeadlessBackend backend;
  Machine m(backend);
  m.locate(10, 10);
  for (std::string_view k : {"A", "b", "\b", "c", "\x1b", "\0H"}) backend.feed(k);
  backend.feed(kKeyUp);
  backend.feed("\x84");
  backend.feed(kKeyEnter);
  EXPECT_EQ(m.read_line("Pelaaja1:"), "Ac\x84");
  EXPECT_EQ(m.screen().row(), 11);
  EXPECT_EQ(m.screen().column(), 1);

  // From column 21 of the row there is room for 60 characters; the rest is not taken.
  Machine m2(backend);
  m2.locate(10, 10);
  backend.feed_text(std::string(100, 'x'));
  backend.feed(kKeyEnter);
  EXPECT_EQ(m2.read_line("Pelaaja1:"), std::string(60, 'x'));
  EXPECT_EQ(m2.screen().scrolls(), 0);
}

}  // namespace
}  // namespace kiihdytys::platform
