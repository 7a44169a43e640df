// The desktop icon cut from a screenshot: background, shape and placement.
#include "app/icon/car_icon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/replay/png_image.h"

namespace kiihdytys::icon {
namespace {

using platform::Rgb;

// A black screen with a 10x5 red block at (20, 10) that has a black hole at its centre.
replay::RgbImage block_screen() {
  replay::RgbImage s;
  s.width = 64;
  s.height = 32;
  s.pixels.assign(64 * 32, Rgb{0, 0, 0});
  for (int y = 10; y < 15; ++y) {
    for (int x = 20; x < 30; ++x) s.pixels[static_cast<std::size_t>(y * 64 + x)] = {255, 85, 85};
  }
  s.pixels[12 * 64 + 25] = {0, 0, 0};
  return s;
}

const std::array<std::uint8_t, 4>& at(const RgbaImage& icon, int x, int y) {
  return icon.pixels[static_cast<std::size_t>(y * icon.width + x)];
}

// The rows and columns that hold anything opaque.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box opaque_box(const RgbaImage& icon) {
  Box b;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      if (at(icon, x, y)[3] == 0) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

TEST(CarIcon, KeepsTheScreensShapeCentredInTheSquare) {
  // Two columns and rows of background around the block.
  const auto icon = car_icon(block_screen(), {18, 8, 14, 9}, 128);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->width, 128);
  ASSERT_EQ(icon->height, 128);
  const Box b = opaque_box(*icon);
  const int width = b.right - b.left + 1;
  const int height = b.bottom - b.top + 1;
  // On the screen the block is 10 wide and 5 x 2.4 = 12 tall.
  EXPECT_NEAR(static_cast<double>(height) / width, 1.2, 0.05);
  EXPECT_NEAR(b.left, 127 - b.right, 1);
  EXPECT_NEAR(b.top, 127 - b.bottom, 1);
  // The crop, 14 wide and 21.6 tall, fills fourteen sixteenths of the height.
  EXPECT_NEAR(height, 112.0 * 12 / 21.6, 2);
  EXPECT_EQ(at(*icon, 0, 0)[3], 0);
  EXPECT_EQ(at(*icon, 127, 127)[3], 0);
}

TEST(CarIcon, BlackInsideThePictureStaysBlackAndOpaque) {
  const auto icon = car_icon(block_screen(), {18, 8, 14, 9}, 128);
  ASSERT_TRUE(icon);
  const Box b = opaque_box(*icon);
  // The hole is the block's sixth column and third row.
  const int width = b.right - b.left + 1;
  const int height = b.bottom - b.top + 1;
  const auto& hole = at(*icon, b.left + width * 11 / 20, b.top + height / 2);
  EXPECT_EQ(hole[3], 255);
  EXPECT_EQ(hole[0], 0);
  const auto& body = at(*icon, b.left + 3, b.top + 3);
  EXPECT_EQ(body[3], 255);
  EXPECT_EQ(body[0], 255);
  EXPECT_EQ(body[1], 85);
}

TEST(CarIcon, LargeSizesAverageTheEdgesAndSmallOnesKeepWholePixels) {
  struct Case {
    int size;
    bool partialEdges;
  };
  for (const Case c :
       {Case{128, true}, Case{kSmoothFrom - 1, false}, Case{32, false}, Case{16, false}}) {
    SCOPED_TRACE(c.size);
    const auto icon = car_icon(block_screen(), {18, 8, 14, 9}, c.size);
    ASSERT_TRUE(icon);
    int partial = 0, opaque = 0;
    for (const auto& p : icon->pixels) {
      if (p[3] == 0) continue;
      partial += p[3] != 255;
      opaque += p[3] == 255;
      // Colour is kept straight where coverage is partial: the edge is red, only fainter. Where
      // pixels are whole, each is the red or the hole's black, never a mix of them.
      if (p[3] != 255) {
        EXPECT_EQ(p[0], 255);
      } else if (!c.partialEdges) {
        EXPECT_TRUE((p == std::array<std::uint8_t, 4>{255, 85, 85, 255}) ||
                    (p == std::array<std::uint8_t, 4>{0, 0, 0, 255}));
      }
    }
    EXPECT_EQ(partial > 0, c.partialEdges);
    EXPECT_GT(opaque, 0);
  }
}

TEST(CarIcon, MaskableKeepsTheCarInsideTheSafeCircleOnTheBackground) {
  const platform::Rgb blue{0, 0, 170};
  for (const int size : {64, 512}) {
    SCOPED_TRACE(size);
    const auto icon = car_icon(block_screen(), {18, 8, 14, 9}, size, {true, blue});
    ASSERT_TRUE(icon);
    int car = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const auto& p = at(*icon, x, y);
        ASSERT_EQ(p[3], 255);
        if (p[0] == 0 && p[1] == 0 && p[2] == 170) continue;
        ++car;
        // The pixel's farthest corner from the centre lies inside the circle of radius 0.4.
        const double dx = std::max(std::abs(x - size / 2.0), std::abs(x + 1 - size / 2.0));
        const double dy = std::max(std::abs(y - size / 2.0), std::abs(y + 1 - size / 2.0));
        EXPECT_LE(std::hypot(dx, dy), 0.4 * size + 0.5) << x << "," << y;
      }
    }
    // The car fills the circle's room: its box's diagonal nearly spans it.
    const Box b = opaque_box(*icon);
    EXPECT_EQ(b.left, 0);  // the background is opaque too
    EXPECT_GT(car, size * size / 10);
  }
}

TEST(CarIcon, RefusesACropOutsideTheScreen) {
  EXPECT_FALSE(car_icon(block_screen(), {60, 8, 14, 9}, 32));
  EXPECT_FALSE(car_icon(block_screen(), {-1, 8, 14, 9}, 32));
  EXPECT_FALSE(car_icon(block_screen(), {18, 8, 0, 9}, 32));
  EXPECT_FALSE(car_icon(block_screen(), {18, 8, 14, 9}, 0));
}

}  // namespace
}  // namespace kiihdytys::icon
