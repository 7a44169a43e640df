// Where the window draws the 4:3 picture, the window's size at start-up, and the conversion of
// the indexed frame into the window's pixels.
#include "platform/letterbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/palette.h"

namespace kiihdytys::platform {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}
void PrintTo(const Size& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

namespace {

TEST(Letterbox, KnownDrawables) {
  struct Case {
    int width, height;
    Rect box;
  };
  const Case cases[] = {
      {1067, 800, {0, 0, 1067, 800}},      // the default window on a 1080-line desktop
      {1920, 1080, {240, 0, 1440, 1080}},  // full screen: bars left and right
      {1400, 700, {233, 0, 933, 700}},     // 933.33 wide, rounded down
      {800, 800, {0, 100, 800, 600}},      // taller than 4:3: bars above and below
      {1000, 1000, {0, 125, 1000, 750}},
      {2134, 1600, {0, 0, 2133, 1600}},  // the default window's drawable at 2x high DPI
      {640, 200, {186, 0, 267, 200}},    // one window pixel per screen pixel: 266.67 wide
      {3, 2, {0, 0, 3, 2}},              // 2.67 rounds up to 3
      {1, 1, {0, 0, 1, 1}},
      {0, 600, {0, 0, 0, 0}},
      {-5, 10, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.width, c.height), c.box) << c.width << "x" << c.height;
  }
}

// The sharp scaling's whole enlargement: never smaller than the picture, never a whole step
// larger than needed: in a window larger than the screen the linear filter only shrinks it, and
// to more than half its size.
TEST(SharpFactors, TheSmallestWholeEnlargementAtLeastThePicture) {
  struct Case {
    int width, height;
    Size factors;
  };
  const Case cases[] = {
      {1067, 800, {2, 4}},   // the default window: 1280x800 filtered to 1067 across
      {800, 600, {2, 3}},    // 1280x600
      {1024, 768, {2, 4}},   // a 1366x768 screen's picture: 1280x800
      {1440, 1080, {3, 6}},  // full HD: 1920x1200
      {1280, 800, {2, 4}},   // exactly whole: nothing to filter
      {2133, 1600, {4, 8}},  // the default window at 2x high DPI
      {267, 200, {1, 1}},    // smaller than the screen: filtered down from 640x200
      {1, 1, {1, 1}},       {0, 0, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sharp_factors(c.width, c.height), c.factors) << c.width << "x" << c.height;
  }
  for (int w = 1; w <= 4000; w += 13) {
    const Size f = sharp_factors(w, w);
    ASSERT_GE(640 * f.width, w);
    ASSERT_GE(200 * f.height, w);
    if (f.width > 1) {
      ASSERT_LT(640 * (f.width - 1), w);
    }
    if (f.height > 1) {
      ASSERT_LT(200 * (f.height - 1), w);
    }
  }
}

TEST(Letterbox, FitsCentredAndKeepsTheShapeForEverySize) {
  for (int w = 1; w <= 700; w += 3) {
    for (int h = 1; h <= 700; h += 7) {
      const Rect r = letterbox(w, h);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.width, w) << w << "x" << h;
      ASSERT_LE(r.y + r.height, h) << w << "x" << h;
      // Centred: the bars on either side differ by one pixel at most.
      ASSERT_LE(std::abs((w - r.width - r.x) - r.x), 1) << w << "x" << h;
      ASSERT_LE(std::abs((h - r.height - r.y) - r.y), 1) << w << "x" << h;
      // One side fills the drawable; the other is the 4:3 size rounded to the nearest pixel.
      ASSERT_TRUE(r.width == w || r.height == h) << w << "x" << h;
      ASSERT_LE(std::abs(3 * r.width - 4 * r.height), 3) << w << "x" << h;
    }
  }
}

TEST(DefaultWindowSize, LargestWholeVerticalScaleThatFits) {
  struct Case {
    int usableWidth, usableHeight;
    Size size;
  };
  const Case cases[] = {
      {1920, 1080, {1067, 800}},  // 4 x 200 lines within 85 % of 1080
      {1920, 1040, {1067, 800}},  // a panel takes some of the height
      {3840, 2160, {2400, 1800}}, {1366, 768, {800, 600}}, {1024, 600, {533, 400}},
      {800, 2000, {533, 400}},  // a tall, narrow display: the width decides
      {320, 200, {267, 200}},   // never smaller than one line a pixel
      {0, 0, {267, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_window_size(c.usableWidth, c.usableHeight), c.size)
        << c.usableWidth << "x" << c.usableHeight;
  }
}

// A size asked for (--window or the settings) fits the display's usable area: --window
// 16384x16384 opens as large as the display allows, not off-screen with 1.9 GB behind it.
TEST(FittedWindowSize, NeverLargerThanTheUsableAreaNorSmallerThanTheLeast) {
  struct Case {
    Size asked;
    int usableWidth, usableHeight;
    Size size;
  };
  const Case cases[] = {
      {{1280, 800}, 1920, 1040, {1280, 800}},      // fits as asked
      {{16384, 16384}, 1920, 1040, {1920, 1040}},  // each side cut to the usable area
      {{3000, 600}, 1920, 1040, {1920, 600}},
      {{100, 50}, 1920, 1040, {160, 120}},     // the least the picture is shown in
      {{16384, 16384}, 100, 100, {160, 120}},  // a tiny display still gets the least
      {{0, 0}, 1920, 1080, {1067, 800}},       // the display's default
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted_window_size(c.asked, c.usableWidth, c.usableHeight, {160, 120}), c.size)
        << c.asked.width << "x" << c.asked.height << " on " << c.usableWidth << "x"
        << c.usableHeight;
  }
}

TEST(FrameConvert, EveryPixelThroughThePaletteIntoItsRow) {
  Framebuffer frame;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>((i * 7 + i / kScreenWidth) % 16);
  }
  frame[5] = 200;  // a byte the screen never holds shows as black
  const PixelLut lut = make_pixel_lut(kArgb8888);

  // A pitch wider than the row, as textures may have; the padding must stay untouched.
  constexpr int kPitchPixels = kScreenWidth + 8;
  constexpr std::uint32_t kPadding = 0x12345678;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPitchPixels) * kScreenHeight,
                                    kPadding);
  convert_frame(frame, lut, pixels.data(), kPitchPixels * 4);

  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kPitchPixels; ++x) {
      const std::uint32_t got = pixels[static_cast<std::size_t>(y * kPitchPixels + x)];
      if (x >= kScreenWidth) {
        ASSERT_EQ(got, kPadding) << x << "," << y;
        continue;
      }
      const std::uint8_t index = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
      const Rgb c = index < 16 ? kPalette[index] : Rgb{0, 0, 0};
      const std::uint32_t want =
          0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
      ASSERT_EQ(got, want) << x << "," << y;
    }
  }
}

TEST(FrameConvert, LutFollowsTheLayout) {
  const PixelLut abgr = make_pixel_lut(PixelLayout{0, 8, 16, 24});
  EXPECT_EQ(abgr[6], 0xFF0055AAu);  // brown: 170, 85, 0
  EXPECT_EQ(abgr[9], 0xFFFF5555u);  // light blue: 85, 85, 255
  EXPECT_EQ(abgr[255], 0xFF000000u);
}

}  // namespace
}  // namespace kiihdytys::platform
