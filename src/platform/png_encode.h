#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace kiihdytys::platform {

// A PNG file of 4-bit palette pixels (indices 0..15 into `palette`, one byte each, rows top
// down), its image data in stored deflate blocks: no compression, so no library is needed and
// the bytes follow from the pixels alone. Empty when the sizes do not fit the pixels.
std::string encode_palette_png(int width, int height, const std::vector<std::uint8_t>& indices,
                               const std::array<Rgb, 16>& palette);

// The screen stretched to 4:3 at 1280x960, every pixel of the window's picture the nearest
// screen pixel: each column twice, each row 4.8 times (rows 4 and 5 high by turns).
inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 960;
std::vector<std::uint8_t> screenshot_indices(const std::uint8_t* screen);

}  // namespace kiihdytys::platform
