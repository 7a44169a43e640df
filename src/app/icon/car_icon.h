#pragma once

#include <optional>

#include "platform/letterbox.h"
#include "platform/rgb_image.h"

namespace kiihdytys::icon {

using platform::RgbaImage;

// The screen shows each pixel 2.4 times as tall as it is wide (640x200 at 4:3).
inline constexpr double kPixelAspect = 2.4;

// An icon of size x size pixels from the part of a screenshot inside `crop`: the black that
// reaches the crop's edge is the background and turns transparent, while black inside the
// picture (its windows, its grille) stays. The picture keeps the shape it has on the screen and
// is scaled, with area averaging, to fit the square less a margin of a sixteenth on each side,
// centred. Nothing when the crop lies outside the screenshot or the size is not positive.
std::optional<RgbaImage> car_icon(const platform::RgbImage& screen, platform::Rect crop, int size);

}  // namespace kiihdytys::icon
