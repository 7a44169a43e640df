/*
 * Scales the 640x200 picture to a window size in one pass. resize() works out a table of taps for
 * the columns and one for the rows, window_rows() turns changed screen rows into the window rows
 * that read them, and scale_rows() writes those from the tables. resize() has to come first: with
 * empty tables there are no rows to write.
 */
#include "platform/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/letterbox.h"

namespace kiihdytys::platform {
namespace {

// a and b mixed, b's weight w of 256, each of the four channels rounded.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  // Two channels share one 32-bit product, each with 16 bits of room: at most 255 * 256 + 128, so
  // nothing carries into its neighbour. Mixing 0 and 255 at weight 128 gives (32640 + 128) >> 8 =
  // 128.
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
  const std::uint32_t ag = ((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u;
  return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
}

}  // namespace

SharpScale::Tap SharpScale::tap(int at, int size, int screenSize, int factor) {
  // The enlarged picture's pixel centres, as a linear filter down to `size` reads them.
  const int enlarged = screenSize * factor;
  // With 640 pixels enlarged twice and shown in 960, window pixel 1 reads at 1.5 * 1280 / 960 -
  // 0.5 = 1.5: between enlarged pixels 1 and 2, so screen pixels 0 and 1 at weight 128.
  double u = (at + 0.5) * enlarged / size - 0.5;
  if (u < 0) u = 0;
  int i0 = static_cast<int>(u);
  if (i0 > enlarged - 1) i0 = enlarged - 1;
  const int i1 = i0 + 1 < enlarged ? i0 + 1 : i0;
  Tap t{i0 / factor, i1 / factor, 0};
  // Inside one screen pixel the weight makes no difference: none keeps the pixel exact.
  if (t.first != t.second) t.weight = static_cast<std::uint32_t>(std::lround((u - i0) * 256));
  if (t.weight == 0) t.second = t.first;
  // A fraction just under 1 rounds to 256, which is the second pixel alone. Stored as weight 0, it
  // takes the plain copy in scale_rows().
  if (t.weight == 256) {
    t.first = t.second;
    t.weight = 0;
  }
  return t;
}

void SharpScale::resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == this->width() && height == this->height()) return;
  const Size factors = sharp_factors(width, height);
  across_.resize(static_cast<std::size_t>(width));
  down_.resize(static_cast<std::size_t>(height));
  for (int x = 0; x < width; ++x) {
    across_[static_cast<std::size_t>(x)] = tap(x, width, kScreenWidth, factors.width);
  }
  for (int y = 0; y < height; ++y) {
    down_[static_cast<std::size_t>(y)] = tap(y, height, kScreenHeight, factors.height);
  }
}

RowSpan SharpScale::window_rows(RowSpan screenRows) const {
  if (screenRows.empty()) return {};
  const auto reads = [&](const Tap& t) {
    return (t.first >= screenRows.first && t.first < screenRows.end) ||
           (t.second >= screenRows.first && t.second < screenRows.end);
  };
  // Taps never step backwards, so the rows that read the span lie together and one run finds them.
  // If none does, both ends are height() and the span is empty.
  int first = 0;
  while (first < height() && !reads(down_[static_cast<std::size_t>(first)])) ++first;
  int end = first;
  while (end < height() && reads(down_[static_cast<std::size_t>(end)])) ++end;
  return {first, end};
}

void SharpScale::scale_rows(const std::uint32_t* screen, RowSpan rows, void* pixels,
                            int pitchBytes) const {
  rows.first = std::max(rows.first, 0);
  rows.end = std::min(rows.end, height());
  auto* base = static_cast<unsigned char*>(pixels);
  const std::size_t rowBytes = across_.size() * sizeof(std::uint32_t);
  for (int y = rows.first; y < rows.end; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(
        base + static_cast<std::ptrdiff_t>(y - rows.first) * pitchBytes);
    const Tap& down = down_[static_cast<std::size_t>(y)];
    // Most rows are a screen row's block again.
    if (y > rows.first && down == down_[static_cast<std::size_t>(y - 1)]) {
      // The row above is read back from `pixels`, which begins at rows.first, so the first row is
      // always worked out.
      std::memcpy(out, base + static_cast<std::ptrdiff_t>(y - 1 - rows.first) * pitchBytes,
                  rowBytes);
      continue;
    }
    const std::uint32_t* top = screen + static_cast<std::ptrdiff_t>(down.first) * kScreenWidth;
    const std::uint32_t* bottom = screen + static_cast<std::ptrdiff_t>(down.second) * kScreenWidth;
    if (down.weight == 0) {
      for (std::size_t x = 0; x < across_.size(); ++x) {
        const Tap& a = across_[x];
        out[x] = a.weight == 0 ? top[a.first] : mix(top[a.first], top[a.second], a.weight);
      }
    } else {
      for (std::size_t x = 0; x < across_.size(); ++x) {
        const Tap& a = across_[x];
        // Columns of weight 0 need no case of their own here, as mix() then returns its first
        // pixel unchanged.
        out[x] = mix(mix(top[a.first], top[a.second], a.weight),
                     mix(bottom[a.first], bottom[a.second], a.weight), down.weight);
      }
    }
  }
}

}  // namespace kiihdytys::platform
