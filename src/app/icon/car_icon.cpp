/*
 * Cuts a picture out of a screenshot and scales it into a square icon with a transparent surround.
 * A flood fill from the crop's border marks the background; then each icon pixel is mapped back to
 * a rectangle in crop coordinates and averages the picture pixels under it, weighted by shared
 * area. The mask is indexed in crop coordinates, while the screenshot needs crop.x and crop.y
 * added. The bounds check in car_icon must come before the fill, which reads the screenshot
 * unchecked.
 */
#include "app/icon/car_icon.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace kiihdytys::icon {
namespace {

// Which pixels of the crop are background: black and joined to its edge through black.
std::vector<bool> background(const platform::RgbImage& screen, platform::Rect crop) {
  const auto black = [&](int x, int y) {
    const platform::Rgb c =
        screen
            .pixels[static_cast<std::size_t>(crop.y + y) * static_cast<std::size_t>(screen.width) +
                    static_cast<std::size_t>(crop.x + x)];
    return c.r == 0 && c.g == 0 && c.b == 0;
  };
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(crop.width) +
           static_cast<std::size_t>(x);
  };
  std::vector<bool> outside(
      static_cast<std::size_t>(crop.width) * static_cast<std::size_t>(crop.height), false);
  std::deque<std::array<int, 2>> queue;
  // The range test has to come first, as neither index nor black checks its arguments. Marking a
  // pixel before queueing it keeps it from being queued twice, so the fill ends.
  const auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= crop.width || y >= crop.height) return;
    if (outside[index(x, y)] || !black(x, y)) return;
    outside[index(x, y)] = true;
    queue.push_back({x, y});
  };
  // The fill starts from the four sides. Corners are visited twice, which the mask makes harmless.
  for (int x = 0; x < crop.width; ++x) {
    visit(x, 0);
    visit(x, crop.height - 1);
  }
  for (int y = 0; y < crop.height; ++y) {
    visit(0, y);
    visit(crop.width - 1, y);
  }
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  return outside;
}

// How much of [a0, a1) lies in [b0, b1).
double overlap(double a0, double a1, double b0, double b1) {
  // Ranges that don't meet give a negative difference, held at 0. Example: [1.5, 3.0) and [2, 3)
  // share 1.0.
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::optional<RgbaImage> car_icon(const platform::RgbImage& screen, platform::Rect crop, int size) {
  if (size <= 0 || crop.width <= 0 || crop.height <= 0 || crop.x < 0 || crop.y < 0 ||
      crop.x + crop.width > screen.width || crop.y + crop.height > screen.height ||
      screen.pixels.size() !=
          static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height)) {
    return std::nullopt;
  }
  const std::vector<bool> outside = background(screen, crop);

  // Icon pixels per screen pixel across; down, the screen's tall pixels count kPixelAspect times.
  const double room = size * 14.0 / 16.0;
  // The tighter direction decides. For size 64, room is 56; a crop of 100x20 gives 56/100 = 0.56
  // across and 56/48 = 1.17 down, so scale is 0.56, scaleY 1.344, left 4 and top 18.56.
  const double scale = std::min(room / crop.width, room / (crop.height * kPixelAspect));
  const double scaleY = scale * kPixelAspect;
  const double left = (size - crop.width * scale) / 2.0;
  const double top = (size - crop.height * scaleY) / 2.0;

  RgbaImage icon;
  icon.width = size;
  icon.height = size;
  icon.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), {0, 0, 0, 0});
  for (int iy = 0; iy < size; ++iy) {
    // The icon pixel's rows in crop coordinates.
    const double y0 = (iy - top) / scaleY;
    const double y1 = (iy + 1 - top) / scaleY;
    for (int ix = 0; ix < size; ++ix) {
      const double x0 = (ix - left) / scale;
      const double x1 = (ix + 1 - left) / scale;
      double r = 0, g = 0, b = 0, covered = 0;
      const int firstY = std::max(0, static_cast<int>(std::floor(y0)));
      // y1 is exclusive, hence the ceil less one: 3.0 ends at row 2, 3.2 at row 3. For an icon
      // pixel wholly in the margin the clamped range is empty and the loops don't run.
      const int lastY = std::min(crop.height - 1, static_cast<int>(std::ceil(y1)) - 1);
      const int firstX = std::max(0, static_cast<int>(std::floor(x0)));
      const int lastX = std::min(crop.width - 1, static_cast<int>(std::ceil(x1)) - 1);
      for (int sy = firstY; sy <= lastY; ++sy) {
        const double wy = overlap(y0, y1, sy, sy + 1);
        for (int sx = firstX; sx <= lastX; ++sx) {
          const std::size_t at =
              static_cast<std::size_t>(sy) * static_cast<std::size_t>(crop.width) +
              static_cast<std::size_t>(sx);
          // Background adds neither colour nor cover, so the picture's edge fades out without
          // darkening.
          if (outside[at]) continue;
          const double w = wy * overlap(x0, x1, sx, sx + 1);
          const platform::Rgb c = screen.pixels[static_cast<std::size_t>(crop.y + sy) *
                                                    static_cast<std::size_t>(screen.width) +
                                                static_cast<std::size_t>(crop.x + sx)];
          r += w * c.r;
          g += w * c.g;
          b += w * c.b;
          covered += w;
        }
      }
      // Leaves the pixel transparent as assigned above, and keeps the divisions below from
      // dividing by zero.
      if (covered <= 0) continue;
      // Colour is divided by the covered part, alpha by the whole rectangle, so the colour isn't
      // premultiplied. Half covered gives 127.5, rounded to alpha 128.
      const double area = (x1 - x0) * (y1 - y0);
      const auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      };
      icon.pixels[static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(ix)] = {channel(r / covered), channel(g / covered),
                                                   channel(b / covered),
                                                   channel(255.0 * covered / area)};
    }
  }
  return icon;
}

}  // namespace kiihdytys::icon
