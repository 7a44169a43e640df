#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/rgb_image.h"
#include "platform/screen.h"

namespace kiihdytys::replay {

// The screen as an indexed PNG in the palette's colours, the file's bytes; empty on failure.
std::string screen_png(const platform::Framebuffer& pixels);

// The screen as an indexed PNG in the palette's colours; false (with a reason) on failure.
bool write_screen_png(const std::filesystem::path& path, const platform::Framebuffer& pixels,
                      std::string* error = nullptr);

// Any PNG as 8-bit RGB, row by row.
using RgbImage = platform::RgbImage;
bool read_png(const std::filesystem::path& path, RgbImage& image, std::string* error = nullptr);

// The screen through the palette, for comparison with a stored picture.
RgbImage screen_to_rgb(const platform::Framebuffer& pixels);

}  // namespace kiihdytys::replay
