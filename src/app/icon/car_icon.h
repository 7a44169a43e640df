#pragma once

#include <optional>

#include "platform/letterbox.h"
#include "platform/rgb_image.h"

namespace kiihdytys::icon {

using platform::RgbaImage;

// From this size up an icon's pixel spans few enough screen pixels that averaging them smooths
// the edges; below it averaging would blur the car into colours it does not have, so each icon
// pixel takes the one colour (or the background) that covers most of it.
inline constexpr int kSmoothFrom = 128;

// What the icon sits on. A maskable icon (the page's, which a phone may cut to any shape) keeps
// the car inside the central circle of four tenths of its size, where every mask shows it, on
// an opaque background of the given colour; otherwise the background is transparent.
struct IconBackground {
  bool maskable = false;
  platform::Rgb color{0, 0, 0};
};

// An icon of size x size pixels from the part of a screenshot inside `crop`: the black that
// reaches the crop's edge is the background, while black inside the picture (its windows, its
// grille) stays. The picture keeps the shape it has on the screen and is scaled to fit the
// square less a margin of a sixteenth on each side (or the maskable circle), centred. Nothing
// when the crop lies outside the screenshot or the size is not positive.
std::optional<RgbaImage> car_icon(const platform::RgbImage& screen, platform::Rect crop, int size,
                                  const IconBackground& background = {});

}  // namespace kiihdytys::icon
