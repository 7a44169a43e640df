/*
 * Cuts the picture inside a screenshot crop out of its background and resamples it to a square
 * icon by area. A flood fill from the crop's edge marks the background first. Then each icon pixel
 * is mapped back to a rectangle in crop coordinates, and the unmarked screen pixels under it are
 * gathered in a Coverage, weighted by overlap. From those weights a large icon takes an average
 * colour and partial alpha, a small one a single whole colour.
 */
#include "app/icon/car_icon.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace kiihdytys::icon {
namespace {

// The screen shows each pixel 2.4 times as tall as it is wide (640x200 at 4:3).
constexpr double kPixelAspect = 2.4;

// Which pixels of the crop are background: black and joined to its edge through black.
std::vector<bool> edge_black(const platform::RgbImage& screen, platform::Rect crop) {
  // Takes crop coordinates and checks no bounds: visit keeps x and y inside the crop, and car_icon
  // has checked the crop against the screen.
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
  const auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= crop.width || y >= crop.height) return;
    // A pixel is marked when it is queued, not when it is taken out, so it enters the queue at
    // most once and the loop below ends.
    if (outside[index(x, y)] || !black(x, y)) return;
    outside[index(x, y)] = true;
    queue.push_back({x, y});
  };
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
  // Ranges that do not meet give a negative difference, [0, 1) and [2, 3) give -1, which counts as
  // 0.
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// The colours that cover one icon pixel, weighted by how much of it each covers.
class Coverage {
 public:
  void add(platform::Rgb c, double w) {
    r_ += w * c.r;
    g_ += w * c.g;
    b_ += w * c.b;
    covered_ += w;
    for (Share& s : shares_) {
      if (s.color.r == c.r && s.color.g == c.g && s.color.b == c.b) {
        s.weight += w;
        return;
      }
    }
    shares_.push_back({c, w});
  }
  double covered() const { return covered_; }
  // Divides by covered_, so it may be called only once something with a positive weight was added;
  // dominant() likewise needs a first share.
  platform::Rgb mean() const {
    const auto channel = [&](double v) {
      return static_cast<std::uint8_t>(std::clamp(std::lround(v / covered_), 0L, 255L));
    };
    return {channel(r_), channel(g_), channel(b_)};
  }
  // The colour covering most; the first seen wins a tie, so the result never depends on more
  // than the scan order.
  platform::Rgb dominant(double* weight) const {
    const Share* best = &shares_.front();
    for (const Share& s : shares_) {
      if (s.weight > best->weight) best = &s;
    }
    *weight = best->weight;
    return best->color;
  }

 private:
  struct Share {
    platform::Rgb color;
    double weight;
  };
  std::vector<Share> shares_;
  double r_ = 0, g_ = 0, b_ = 0, covered_ = 0;
};

std::uint8_t blend(std::uint8_t over, std::uint8_t under, double alpha) {
  return static_cast<std::uint8_t>(
      std::clamp(std::lround(over * alpha + under * (1.0 - alpha)), 0L, 255L));
}

}  // namespace

std::optional<RgbaImage> car_icon(const platform::RgbImage& screen, platform::Rect crop, int size,
                                  const IconBackground& background) {
  // This has to come before edge_black, which indexes the pixels without checks of its own.
  if (size <= 0 || crop.width <= 0 || crop.height <= 0 || crop.x < 0 || crop.y < 0 ||
      crop.x + crop.width > screen.width || crop.y + crop.height > screen.height ||
      screen.pixels.size() !=
          static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height)) {
    return std::nullopt;
  }
  const std::vector<bool> outside = edge_black(screen, crop);

  // Icon pixels per screen pixel across; down, the screen's tall pixels count kPixelAspect times.
  const double width = crop.width;
  const double height = crop.height * kPixelAspect;
  // The maskable scale makes the picture's diagonal 0.8 of the size, the diameter of the circle it
  // must stay in. A crop of 32x10 counts as 32x24, diagonal 40: at size 64 that gives 51.2 / 40 =
  // 1.28. Without a mask it is the smaller of 56 / 32 and 56 / 24, 1.75, so the picture is 56x42
  // with margins of 4 and 11.
  const double scale = background.maskable
                           ? size * 0.8 / std::hypot(width, height)
                           : std::min(size * 14.0 / 16.0 / width, size * 14.0 / 16.0 / height);
  const double scaleY = scale * kPixelAspect;
  const double left = (size - crop.width * scale) / 2.0;
  const double top = (size - crop.height * scaleY) / 2.0;
  const bool smooth = size >= kSmoothFrom;

  RgbaImage icon;
  icon.width = size;
  icon.height = size;
  const platform::Rgb under = background.color;
  const std::array<std::uint8_t, 4> empty =
      background.maskable ? std::array<std::uint8_t, 4>{under.r, under.g, under.b, 255}
                          : std::array<std::uint8_t, 4>{0, 0, 0, 0};
  icon.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), empty);
  for (int iy = 0; iy < size; ++iy) {
    // The icon pixel's rows in crop coordinates.
    const double y0 = (iy - top) / scaleY;
    const double y1 = (iy + 1 - top) / scaleY;
    for (int ix = 0; ix < size; ++ix) {
      const double x0 = (ix - left) / scale;
      const double x1 = (ix + 1 - left) / scale;
      Coverage coverage;
      const int firstY = std::max(0, static_cast<int>(std::floor(y0)));
      // The end is exclusive: y1 = 2.0 makes row 1 the last, y1 = 2.1 row 2. In the margin above
      // the picture y1 is at most 0, so lastY falls below firstY and the loop does not run.
      const int lastY = std::min(crop.height - 1, static_cast<int>(std::ceil(y1)) - 1);
      const int firstX = std::max(0, static_cast<int>(std::floor(x0)));
      const int lastX = std::min(crop.width - 1, static_cast<int>(std::ceil(x1)) - 1);
      for (int sy = firstY; sy <= lastY; ++sy) {
        const double wy = overlap(y0, y1, sy, sy + 1);
        for (int sx = firstX; sx <= lastX; ++sx) {
          const std::size_t at =
              static_cast<std::size_t>(sy) * static_cast<std::size_t>(crop.width) +
              static_cast<std::size_t>(sx);
          if (outside[at]) continue;
          coverage.add(screen.pixels[static_cast<std::size_t>(crop.y + sy) *
                                         static_cast<std::size_t>(screen.width) +
                                     static_cast<std::size_t>(crop.x + sx)],
                       wy * overlap(x0, x1, sx, sx + 1));
        }
      }
      // The pixel keeps the empty value it was filled with. Leaving here also keeps mean() from
      // dividing by zero and dominant() from an empty list.
      if (coverage.covered() <= 0) continue;
      const double area = (x1 - x0) * (y1 - y0);
      platform::Rgb c;
      double alpha = 1.0;
      if (smooth) {
        c = coverage.mean();
        alpha = std::min(1.0, coverage.covered() / area);
      } else {
        // The background is a colour of its own here: it wins where it covers most.
        double weight = 0;
        c = coverage.dominant(&weight);
        // What is not covered counts as background, and it wins a tie. With area 1 and two colours
        // covering 0.35 and 0.25, the background's 0.4 beats 0.35 and the pixel stays empty.
        if (area - coverage.covered() >= weight) continue;
      }
      std::array<std::uint8_t, 4>& out =
          icon.pixels[static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) +
                      static_cast<std::size_t>(ix)];
      if (background.maskable) {
        out = {blend(c.r, under.r, alpha), blend(c.g, under.g, alpha), blend(c.b, under.b, alpha),
               255};
      } else {
        // The alpha is straight, not multiplied into the colour: c averages the covered part
        // alone, so edges do not darken towards black.
        out = {c.r, c.g, c.b,
               static_cast<std::uint8_t>(std::clamp(std::lround(255.0 * alpha), 0L, 255L))};
      }
    }
  }
  return icon;
}

}  // namespace kiihdytys::icon
