/*
 * Turns the indexed frame into 32-bit pixels through a table built once per pixel layout, so that
 * each pixel costs a single lookup.
 */
#include "platform/frame_convert.h"

#include <cstddef>

#include "platform/palette.h"

namespace kiihdytys::platform {

PixelLut make_pixel_lut(PixelLayout layout) {
  const std::uint32_t opaque = std::uint32_t{0xFF} << layout.alphaShift;
  PixelLut lut;
  // Filling first gives the entries past the palette their opaque black.
  lut.fill(opaque);
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    const Rgb c = kPalette[i];
    lut[i] = opaque | std::uint32_t{c.r} << layout.redShift |
             std::uint32_t{c.g} << layout.greenShift | std::uint32_t{c.b} << layout.blueShift;
  }
  return lut;
}

void convert_frame(const Framebuffer& frame, const PixelLut& palette, void* pixels,
                   int pitchBytes) {
  // A copy of the table the stores cannot alias, and four loads before four stores: about
  // twice as fast as the plain loop.
  const PixelLut lut = palette;
  auto* base = static_cast<unsigned char*>(pixels);
  const std::uint8_t* src = frame.data();
  // The inner loop takes four pixels at a time; another width would run past the row's end.
  static_assert(kScreenWidth % 4 == 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    // The pitch counts bytes, so the row's address is worked out on the byte pointer before the
    // cast.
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
