// The port's own PNG writer, read back by libpng: odd widths (a half-filled last byte), images
// larger than one stored block, and sizes that do not fit the pixels.
#include "platform/png_encode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/replay/png_image.h"

namespace kiihdytys::platform {
namespace {

TEST(PngEncode, LibpngReadsBackEveryPixel) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{640, 200}, Case{1280, 960}}) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width * c.height));
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = (i * 7 + i / 5) % 16;
    const std::string png = encode_palette_png(c.width, c.height, indices, kPalette);
    ASSERT_FALSE(png.empty());
    const auto path = std::filesystem::temp_directory_path() /
                      ("kiihdytys_png_" + std::to_string(::getpid()) + ".png");
    std::ofstream(path, std::ios::binary) << png;
    replay::RgbImage back;
    std::string error;
    const bool read = replay::read_png(path, back, &error);
    std::filesystem::remove(path);
    ASSERT_TRUE(read) << c.width << "x" << c.height << ": " << error;
    ASSERT_EQ(back.width, c.width);
    ASSERT_EQ(back.height, c.height);
    int differing = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const Rgb want = kPalette[indices[i]];
      differing +=
          want.r != back.pixels[i].r || want.g != back.pixels[i].g || want.b != back.pixels[i].b;
    }
    EXPECT_EQ(differing, 0) << c.width << "x" << c.height;
  }
}

TEST(PngEncode, SizesThatDoNotFitThePixelsGiveNothing) {
  const std::vector<std::uint8_t> six(6, 1);
  EXPECT_TRUE(encode_palette_png(2, 4, six, kPalette).empty());
  EXPECT_TRUE(encode_palette_png(0, 6, six, kPalette).empty());
  EXPECT_TRUE(encode_palette_png(-2, -3, six, kPalette).empty());
  EXPECT_FALSE(encode_palette_png(3, 2, six, kPalette).empty());
}

TEST(PngEncode, TheScreenshotDoublesColumnsAndTakesTheNearestRow) {
  Framebuffer screen{};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      screen[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::uint8_t>((x + 3 * y) % 16);
    }
  }
  const std::vector<std::uint8_t> shot = screenshot_indices(screen.data());
  ASSERT_EQ(shot.size(), 1280u * 960u);
  // Screen row y spans picture rows 4.8 y to 4.8 (y + 1); a picture row shows the screen row
  // its centre lies in: rows 0..4 show row 0, 5..9 row 1, 10..13 row 2 (9.6 to 14.4), 14 row 3,
  // and the last, 959, row 199.
  for (const auto& [py, sy] :
       {std::pair{0, 0}, std::pair{4, 0}, std::pair{5, 1}, std::pair{9, 1}, std::pair{10, 2},
        std::pair{13, 2}, std::pair{14, 3}, std::pair{959, 199}}) {
    for (const int x : {0, 1, 639}) {
      const auto left = static_cast<std::size_t>(py * 1280 + 2 * x);
      const std::uint8_t want = screen[static_cast<std::size_t>(sy * 640 + x)];
      EXPECT_EQ(shot[left], want) << py << "," << x;
      EXPECT_EQ(shot[left + 1], want) << py << "," << x;
    }
  }
}

}  // namespace
}  // namespace kiihdytys::platform
