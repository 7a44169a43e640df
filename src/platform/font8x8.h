#pragma once

#include <array>
#include <cstdint>

namespace kiihdytys::platform {

// One 8x8 glyph: 8 rows top to bottom; in each row bit 7 (0x80) is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// Glyphs for the 256 code page 437 characters; only 0, the space (32) and the non-breaking
// space (255) are blank.
const std::array<Glyph, 256>& font8x8();

}  // namespace kiihdytys::platform
