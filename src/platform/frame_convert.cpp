/*
 * Turns indexed frames into 32-bit pixels through a 256-entry table, and finds the rows that need
 * it. The table from make_pixel_lut serves any number of frames; a span from changed_rows, perhaps
 * joined to another by span_union, limits what convert_rows writes. Nothing is kept between calls.
 */
#include "platform/frame_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/palette.h"

namespace kiihdytys::platform {

PixelLut make_pixel_lut(PixelLayout layout) {
  const std::uint32_t opaque = std::uint32_t{0xFF} << layout.alphaShift;
  PixelLut lut;
  lut.fill(opaque);
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    const Rgb c = kPalette[i];
    lut[i] = opaque | std::uint32_t{c.r} << layout.redShift |
             std::uint32_t{c.g} << layout.greenShift | std::uint32_t{c.b} << layout.blueShift;
  }
  return lut;
}

RowSpan span_union(RowSpan a, RowSpan b) {
  // An empty span must not stretch the result: {0, 0} with {50, 60} gives {50, 60}, not {0, 60}.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

RowSpan changed_rows(const Framebuffer& a, const Framebuffer& b) {
  const auto row_differs = [&](int y) {
    const auto at = static_cast<std::size_t>(y) * kScreenWidth;
    return std::memcmp(a.data() + at, b.data() + at, kScreenWidth) != 0;
  };
  int first = 0;
  while (first < kScreenHeight && !row_differs(first)) ++first;
  if (first == kScreenHeight) return {};
  // Row `first` is known to differ, so the scan from below stops there at the latest: a change in
  // row 7 alone gives {7, 8}.
  int end = kScreenHeight;
  while (end > first + 1 && !row_differs(end - 1)) --end;
  return {first, end};
}

void convert_frame(const Framebuffer& frame, const PixelLut& lut, void* pixels, int pitchBytes) {
  convert_rows(frame, kAllRows, lut, pixels, pitchBytes);
}

void convert_rows(const Framebuffer& frame, RowSpan rows, const PixelLut& palette, void* pixels,
                  int pitchBytes) {
  // A copy of the table the stores cannot alias, and four loads before four stores: about
  // twice as fast as the plain loop.
  const PixelLut lut = palette;
  auto* base = static_cast<unsigned char*>(pixels);
  // Clamped before `src` is derived from it, so a negative first row does not read ahead of the
  // frame.
  rows.first = std::max(rows.first, 0);
  rows.end = std::min(rows.end, kScreenHeight);
  const std::uint8_t* src = frame.data() + static_cast<std::ptrdiff_t>(rows.first) * kScreenWidth;
  static_assert(kScreenWidth % 4 == 0);
  for (int y = rows.first; y < rows.end; ++y) {
    // Addressed by y from the top of the whole frame, so rows outside the span keep their old
    // pixels.
    auto* row =
        reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitchBytes);
    for (int x = 0; x < kScreenWidth; x += 4) {
      const std::uint32_t a = lut[src[x]];
      const std::uint32_t b = lut[src[x + 1]];
      const std::uint32_t c = lut[src[x + 2]];
      const std::uint32_t d = lut[src[x + 3]];
      row[x] = a;
      row[x + 1] = b;
      row[x + 2] = c;
      row[x + 3] = d;
    }
    src += kScreenWidth;
  }
}

}  // namespace kiihdytys::platform
