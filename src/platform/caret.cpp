/*
 * Picks whether the cursor shows at a given moment, then stamps it into a 32-bit frame; drawing
 * checks no bounds and relies on the cell test in caret_at.
 */
#include "platform/caret.h"

#include <cstdint>

#include "platform/font8x8.h"

namespace kiihdytys::platform {

std::optional<LineInput> caret_at(const std::optional<LineInput>& input, Nanos wall) {
  if (!input || input->column < 1 || input->column > kTextColumns || input->row < 1 ||
      input->row > kTextRows) {
    return std::nullopt;
  }
  // 600 ms gives 2, even, so shown; 300 ms gives 1, hidden.
  if ((wall / kCaretBlink) % 2 != 0) return std::nullopt;
  return input;
}

void draw_caret(const LineInput& caret, const PixelLut& lut, void* pixels, int pitchBytes) {
  const Glyph& glyph = font8x8()['_'];
  const std::uint32_t ink = lut[static_cast<std::uint8_t>(caret.color & 15)];
  auto* bytes = static_cast<std::uint8_t*>(pixels);
  for (int y = 0; y < 8; ++y) {
    // Cells count from 1: row 3 starts 16 pixel rows down.
    auto* row = reinterpret_cast<std::uint32_t*>(bytes + (8 * (caret.row - 1) + y) * pitchBytes);
    for (int x = 0; x < 8; ++x) {
      // The top bit is the leftmost pixel; clear bits keep the picture.
      if (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) row[8 * (caret.column - 1) + x] = ink;
    }
  }
}

}  // namespace kiihdytys::platform
