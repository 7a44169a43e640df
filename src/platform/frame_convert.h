#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace kiihdytys::platform {

// Where the channels of a 32-bit pixel sit, as bit shifts.
struct PixelLayout {
  int redShift, greenShift, blueShift, alphaShift;
};

// Alpha, red, green, blue from the top byte down: the window texture's format.
inline constexpr PixelLayout kArgb8888{16, 8, 0, 24};

// A 32-bit pixel for every possible byte of the framebuffer: the sixteen palette colours, and
// opaque black for bytes the screen never holds.
using PixelLut = std::array<std::uint32_t, 256>;

PixelLut make_pixel_lut(PixelLayout layout);

// A run of the screen's rows, [first, end); empty when end <= first.
struct RowSpan {
  int first = 0;
  int end = 0;
  bool empty() const { return end <= first; }
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
inline constexpr RowSpan kAllRows{0, kScreenHeight};
// The least span that holds both.
RowSpan span_union(RowSpan a, RowSpan b);

// The rows from the first to the last that differ between two frames (empty when none does):
// a frame shown again unchanged need not be converted, scaled or shown.
RowSpan changed_rows(const Framebuffer& a, const Framebuffer& b);

// Converts the whole indexed frame into 32-bit pixels; rows of the destination are pitchBytes
// apart (at least 640 * 4, and a multiple of 4).
void convert_frame(const Framebuffer& frame, const PixelLut& lut, void* pixels, int pitchBytes);
// The same for the rows of `rows` only; `pixels` is the whole frame's first row.
void convert_rows(const Framebuffer& frame, RowSpan rows, const PixelLut& lut, void* pixels,
                  int pitchBytes);

}  // namespace kiihdytys::platform
