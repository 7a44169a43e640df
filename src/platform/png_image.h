#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/screen.h"

namespace kiihdytys::platform {

// The screen as an indexed PNG in the palette's colours; false (with a reason) on failure.
bool write_screen_png(const std::filesystem::path& path, const Framebuffer& pixels,
                      std::string* error = nullptr);

// Any PNG as 8-bit RGB, row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};
bool read_png(const std::filesystem::path& path, RgbImage& image, std::string* error = nullptr);

// The screen through the palette, for comparison with a stored picture.
RgbImage screen_to_rgb(const Framebuffer& pixels);

}  // namespace kiihdytys::platform
