// The machine's quick ways of doing things, each against a plain way of doing the same. The
// screen's drawing works by runs and whole words, and a plain point-by-point drawing of the same
// figure must set the same pixels and return the same count (which the machine charges for),
// on the screen, across its edges and off it. Rounding is done by adding and taking away a
// power of two, and must agree with the library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/convert.h"
#include "platform/font8x8.h"
#include "platform/screen.h"

namespace kiihdytys::platform {
namespace {

constexpr int kColor = 7;

// A framebuffer drawn one point at a time, each plot counted.
struct Reference {
  Framebuffer pixels{};
  int plot(int x, int y) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
    pixels[static_cast<size_t>(y * kScreenWidth + x)] = kColor;
    return 1;
  }

  int ellipse(int cx, int cy, int radius) {
    if (radius < 0) return 0;
    if (radius == 0) return plot(cx, cy);
    const double rx = radius;
    const double ry = radius * 107.0 / 256.0;
    int drawn = 0;
    auto plot4 = [&](int ox, int oy) {
      drawn += plot(cx + ox, cy + oy);
      if (ox != 0) drawn += plot(cx - ox, cy + oy);
      if (oy != 0) {
        drawn += plot(cx + ox, cy - oy);
        if (ox != 0) drawn += plot(cx - ox, cy - oy);
      }
    };
    for (int ox = 0; ox <= radius; ++ox) {
      const double t = ox / rx;
      plot4(ox, static_cast<int>(std::nearbyint(ry * std::sqrt(std::max(0.0, 1.0 - t * t)))));
    }
    for (int oy = 0; oy <= static_cast<int>(ry); ++oy) {
      const double t = oy / ry;
      plot4(static_cast<int>(std::nearbyint(rx * std::sqrt(std::max(0.0, 1.0 - t * t)))), oy);
    }
    return drawn;
  }

  int line(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int drawn = 0;
    for (;;) {
      drawn += plot(x1, y1);
      if (x1 == x2 && y1 == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
      }
    }
    return drawn;
  }
};

// The first pixel where two framebuffers differ, for the failure message.
std::string first_difference(const Framebuffer& got, const Framebuffer& want) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      std::ostringstream where;
      where << "(" << i % kScreenWidth << "," << i / kScreenWidth << ") is " << int{got[i]}
            << ", not " << int{want[i]};
      return where.str();
    }
  }
  return "";
}

// Centre offsets that put the figure just inside, on and just past each edge, and off the
// screen altogether.
std::vector<int> positions(int extent, int size) {
  return {-extent - 2,
          -extent - 1,
          -extent,
          -extent + 1,
          -1,
          0,
          1,
          extent - 1,
          extent,
          size / 2,
          size - 1 - extent,
          size - extent,
          size - 1,
          size,
          size - 1 + extent,
          size + extent,
          size + extent + 1};
}

TEST(ScreenFastPaths, CirclesMatchPointByPointOnAndAcrossEveryEdge) {
  // Radius 1024 and above are worked out on each call, below it once and kept.
  const int radii[] = {0, 1, 2, 3, 4, 5, 7, 10, 13, 47, 100, 239, 319, 320, 700, 1023, 1024, 1500};
  Screen screen;
  screen.set_color(kColor);
  for (int radius : radii) {
    const int halfHeight = static_cast<int>(std::nearbyint(radius * 107.0 / 256.0));
    for (int cx : positions(radius, kScreenWidth)) {
      for (int cy : positions(halfHeight, kScreenHeight)) {
        SCOPED_TRACE(::testing::Message()
                     << "radius " << radius << " at (" << cx << "," << cy << ")");
        screen.pixels().fill(0);
        const auto before = screen.version();
        Reference want;
        const int drawn = screen.ellipse(cx, cy, radius);
        ASSERT_EQ(drawn, want.ellipse(cx, cy, radius));
        ASSERT_EQ(first_difference(screen.pixels(), want.pixels), "");
        EXPECT_EQ(screen.version() != before, drawn > 0);
      }
    }
  }
}

TEST(ScreenFastPaths, CirclesOverADrawingKeepWhatTheyDoNotTouch) {
  Screen screen;
  Reference want;
  for (size_t i = 0; i < want.pixels.size(); ++i) {
    want.pixels[i] = static_cast<std::uint8_t>(i % 13);
  }
  screen.pixels() = want.pixels;
  screen.set_color(kColor);
  for (int radius = 1; radius <= 60; ++radius) {
    const int cx = radius * 11 % 700 - 30, cy = radius * 7 % 230 - 15;
    ASSERT_EQ(screen.ellipse(cx, cy, radius), want.ellipse(cx, cy, radius)) << radius;
  }
  EXPECT_EQ(first_difference(screen.pixels(), want.pixels), "");
}

TEST(ScreenFastPaths, LinesMatchPointByPointOnAndAcrossEveryEdge) {
  struct Point {
    int x, y;
  };
  const Point ends[] = {{0, 0},      {639, 0},   {0, 199},    {639, 199},     {320, 100},
                        {1, 198},    {638, 1},   {-1, 100},   {640, 100},     {320, -1},
                        {320, 200},  {-50, -20}, {700, 250},  {-300, 150},    {900, 60},
                        {100, -400}, {500, 900}, {-40000, 7}, {40000, 40000}, {12, 12}};
  Screen screen;
  screen.set_color(kColor);
  for (const Point& a : ends) {
    for (const Point& b : ends) {
      SCOPED_TRACE(::testing::Message()
                   << "(" << a.x << "," << a.y << ") to (" << b.x << "," << b.y << ")");
      screen.pixels().fill(0);
      const auto before = screen.version();
      Reference want;
      const int drawn = screen.line(a.x, a.y, b.x, b.y);
      ASSERT_EQ(drawn, want.line(a.x, a.y, b.x, b.y));
      ASSERT_EQ(first_difference(screen.pixels(), want.pixels), "");
      EXPECT_EQ(screen.version() != before, drawn > 0);
    }
  }
}

// Every character in every colour, over a screen already drawn on: each cell is its glyph's
// bits in the colour and 0 elsewhere, including the last column and the bottom row.
TEST(ScreenFastPaths, PrintedCellsMatchTheirGlyphsBitByBit) {
  std::string all;
  for (int ch = 0; ch < 256; ++ch) all += static_cast<char>(ch);
  for (int color = 0; color < 16; ++color) {
    SCOPED_TRACE(color);
    Screen screen;
    screen.pixels().fill(9);
    Reference want;
    want.pixels.fill(9);
    auto expect_cell = [&](int row, int column, unsigned char ch) {
      const Glyph& glyph = font8x8()[ch];
      for (int gy = 0; gy < kCellSize; ++gy) {
        for (int gx = 0; gx < kCellSize; ++gx) {
          const size_t at = static_cast<size_t>(((row - 1) * kCellSize + gy) * kScreenWidth +
                                                (column - 1) * kCellSize + gx);
          want.pixels[at] = static_cast<std::uint8_t>(
              (glyph[static_cast<size_t>(gy)] & (0x80 >> gx)) ? color : 0);
        }
      }
    };
    screen.set_color(color);
    screen.locate(1, 1);
    EXPECT_EQ(screen.print(all), 256);  // rows 1 to 4, the line wrapping at column 81
    for (int i = 0; i < 256; ++i) {
      expect_cell(1 + i / kTextColumns, 1 + i % kTextColumns, static_cast<unsigned char>(i));
    }
    screen.locate(25, 73);
    screen.print(all.substr(200, 8));  // up to the bottom right corner
    for (int i = 0; i < 8; ++i) expect_cell(25, 73 + i, static_cast<unsigned char>(200 + i));
    EXPECT_EQ(first_difference(screen.pixels(), want.pixels), "");
  }
}

TEST(FastRounding, AgreesWithTheLibrary) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                -0.5,
                                -2.5,
                                0.49999999999999994,
                                -0.49999999999999994,
                                4503599627370495.5,
                                4503599627370496.0,
                                -4503599627370497.0,
                                1e300,
                                -1e300,
                                39999.5,
                                40000.5,
                                -39999.5,
                                -40000.5,
                                40000.0,
                                -40000.0,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::denorm_min()};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> near(-50000.0, 50000.0);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(near(random));
    values.push_back(std::floor(near(random)) + 0.5);  // ties
    values.push_back(static_cast<float>(near(random) / 64));
  }
  for (double x : values) {
    const double want = std::nearbyint(x);
    const double got = round_half_even(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << x;
    ASSERT_EQ(to_pixel(x), static_cast<int>(std::clamp(want, -40000.0, 40000.0))) << x;
  }
  EXPECT_TRUE(std::isnan(round_half_even(std::nan(""))));
  EXPECT_EQ(to_pixel(std::nan("")), -40000);
}

}  // namespace
}  // namespace kiihdytys::platform
