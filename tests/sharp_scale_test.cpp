// The processor's one-pass sharp scaling and the changed rows it is fed: whole-pixel blocks in
// their own colour, blends only at their edges, and a picture brought up to date row by row
// the same as one scaled whole.
#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/letterbox.h"

namespace kiihdytys::platform {
namespace {

// A RowSpan's end is one past its last row. Changes in rows 5 and 150 give {5, 151}, and the
// untouched rows between are part of the span.
TEST(ChangedRows, FromTheFirstToTheLastRowThatDiffers) {
  struct Case {
    const char* what;
    std::vector<int> rows;  // a pixel changed in each
    RowSpan want;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"the top row", {0}, {0, 1}},
      {"the bottom row", {199}, {199, 200}},
      {"two apart", {5, 150}, {5, 151}},
  };
  for (const Case& c : cases) {
    Framebuffer a{};
    Framebuffer b{};
    // Column 639 is the last of its row, so a comparison that stopped short of the row's end would
    // miss the change.
    for (int y : c.rows) b[static_cast<std::size_t>(y * kScreenWidth + 639)] = 4;
    EXPECT_EQ(changed_rows(a, b), c.want) << c.what;
  }
  // An empty span adds nothing to a union, while two spans apart are joined across their gap: {10,
  // 20} with {3, 4} also takes in rows 4 to 9.
  EXPECT_EQ(span_union({}, {3, 4}), (RowSpan{3, 4}));
  EXPECT_EQ(span_union({10, 20}, {3, 4}), (RowSpan{3, 20}));
}

TEST(ConvertRows, WritesThoseRowsOnly) {
  Framebuffer frame{};
  frame.fill(9);
  const PixelLut lut = make_pixel_lut(kArgb8888);
  constexpr std::uint32_t kUntouched = 0x12345678;
  std::vector<std::uint32_t> pixels(frame.size(), kUntouched);
  // The pointer is to the picture's first row, not to row 40; convert_rows finds the span's place
  // itself. The pitch is in bytes, four to a pixel.
  convert_rows(frame, {40, 48}, lut, pixels.data(), kScreenWidth * 4);
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint32_t want = y >= 40 && y < 48 ? lut[9] : kUntouched;
    // One pixel, in column 7, stands for its whole row.
    ASSERT_EQ(pixels[static_cast<std::size_t>(y * kScreenWidth + 7)], want) << y;
  }
}

// A picture with one-pixel strokes both ways and every colour side by side.
std::vector<std::uint32_t> test_picture() {
  const PixelLut lut = make_pixel_lut(kArgb8888);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Every third column and every fifth row carries a colour that steps each 16 columns and 8
      // rows; the rest is colour 0. In row 16, column 48 gets 3 + 2 = 5 and column 47 gets 0, a
      // sharp edge for the scaler to blend.
      const int index = (x % 3 == 0 || y % 5 == 0) ? (x / 16 + y / 8) % 16 : 0;
      picture[static_cast<std::size_t>(y * kScreenWidth + x)] =
          lut[static_cast<std::size_t>(index)];
    }
  }
  return picture;
}

std::vector<std::uint32_t> scale_whole(const SharpScale& scale,
                                       const std::vector<std::uint32_t>& picture) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(scale.width()) *
                                 static_cast<std::size_t>(scale.height()));
  scale.scale_rows(picture.data(), {0, scale.height()}, out.data(), scale.width() * 4);
  return out;
}

int channel(std::uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFF);
}

// The sizes the window test checks, a size below the screen's own, and the screen's own.
const Size kSizes[] = {{800, 600}, {1067, 800},  {1024, 768}, {1440, 1080},
                       {933, 700}, {2880, 2160}, {160, 120},  {640, 200}};

// A tap names two neighbouring source positions and the second one's share in 256ths. The expected
// pixels are worked out from the scaler's own taps, so this checks the mixing and the number of
// blends, not where a tap falls.
TEST(SharpScale, BlocksKeepTheirColourAndEdgesAreTheFiltersMix) {
  const std::vector<std::uint32_t> picture = test_picture();
  for (const Size size : kSizes) {
    SharpScale scale;
    scale.resize(size.width, size.height);
    ASSERT_EQ(scale.width(), size.width);
    ASSERT_EQ(scale.height(), size.height);
    const std::vector<std::uint32_t> out = scale_whole(scale, picture);
    const Size f = sharp_factors(size.width, size.height);
    int blendedColumns = 0;
    for (int x = 0; x < size.width; ++x) {
      blendedColumns += SharpScale::tap(x, size.width, kScreenWidth, f.width).weight != 0;
    }
    // At most one blended window column at each edge between two screen columns.
    EXPECT_LE(blendedColumns, kScreenWidth - 1) << size.width << "x" << size.height;
    for (int y = 0; y < size.height; ++y) {
      const SharpScale::Tap down = SharpScale::tap(y, size.height, kScreenHeight, f.height);
      for (int x = 0; x < size.width; ++x) {
        const SharpScale::Tap across = SharpScale::tap(x, size.width, kScreenWidth, f.width);
        const auto at = [&](int sx, int sy) {
          return picture[static_cast<std::size_t>(sy * kScreenWidth + sx)];
        };
        const std::uint32_t got = out[static_cast<std::size_t>(y * size.width + x)];
        // A zero weight both ways means the pixel lies inside one block and must be an exact copy,
        // with no tolerance.
        if (across.weight == 0 && down.weight == 0) {
          ASSERT_EQ(got, at(across.first, down.first))
              << size.width << "x" << size.height << " at " << x << "," << y;
          continue;
        }
        const double wx = across.weight / 256.0;
        const double wy = down.weight / 256.0;
        for (int shift : {0, 8, 16, 24}) {
          const auto c = [&](int sx, int sy) { return channel(at(sx, sy), shift); };
          // Blends across in both source rows, then down between the results. With channel values
          // 0 and 170 and a weight of 64, the share is 0.25 and the mix 42.5.
          const double top =
              c(across.first, down.first) * (1 - wx) + c(across.second, down.first) * wx;
          const double bottom =
              c(across.first, down.second) * (1 - wx) + c(across.second, down.second) * wx;
          const double want = top * (1 - wy) + bottom * wy;
          // The margin leaves room for rounding to whole values: for 42.5, anything from 41 to 44
          // passes.
          ASSERT_LE(std::abs(want - channel(got, shift)), 1.5)
              << size.width << "x" << size.height << " at " << x << "," << y;
        }
      }
    }
  }
}

// The same shown picture is carried through the three changes, so a window row missed after one of
// them makes the comparison fail.
TEST(SharpScale, ChangedRowsBroughtUpToDateMatchAWholeScaling) {
  for (const Size size : kSizes) {
    SharpScale scale;
    scale.resize(size.width, size.height);
    std::vector<std::uint32_t> picture = test_picture();
    std::vector<std::uint32_t> shown = scale_whole(scale, picture);
    // Rows at the top, in the middle and at the bottom change, one run at a time.
    for (const RowSpan changed : {RowSpan{0, 1}, RowSpan{99, 101}, RowSpan{199, 200}}) {
      for (int y = changed.first; y < changed.end; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
          // Flips red, green and blue but not the top byte, so each pixel of the row really
          // changes.
          picture[static_cast<std::size_t>(y * kScreenWidth + x)] ^= 0x00FFFFFFu;
        }
      }
      const RowSpan rows = scale.window_rows(changed);
      ASSERT_FALSE(rows.empty()) << size.width << "x" << size.height;
      // Unlike convert_rows, scale_rows wants a pointer to the first row of the span, hence the
      // offset of rows.first window rows.
      scale.scale_rows(picture.data(), rows,
                       shown.data() + static_cast<std::ptrdiff_t>(rows.first) * size.width,
                       size.width * 4);
      ASSERT_EQ(shown, scale_whole(scale, picture))
          << size.width << "x" << size.height << ", rows " << changed.first << ".." << changed.end;
    }
    // No changed rows must mean no window rows to draw.
    EXPECT_TRUE(scale.window_rows({}).empty());
  }
}

}  // namespace
}  // namespace kiihdytys::platform
