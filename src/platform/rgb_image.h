#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/palette.h"

namespace kiihdytys::platform {

// 8-bit red, green and blue, rows top down.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

// Red, green, blue and alpha, straight (not premultiplied), rows top down.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::array<std::uint8_t, 4>> pixels;
};

}  // namespace kiihdytys::platform
