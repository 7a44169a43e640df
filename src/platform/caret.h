#pragma once

#include <optional>

#include "platform/frame_convert.h"
#include "platform/machine.h"
#include "platform/types.h"

namespace kiihdytys::platform {

// The name line's cursor as the window and the page show it over the game's picture: an
// underscore in the line's colour in the cell where the next letter goes, blinking twice a
// second. The game's own screen never holds it.
inline constexpr Nanos kCaretBlink = 250 * kNanosPerMs;  // on for this long, then off as long

// The cursor to show at wall time `wall` (any clock's, in nanoseconds), or nothing.
std::optional<LineInput> caret_at(const std::optional<LineInput>& input, Nanos wall);

// Draws the cursor over a frame that convert_frame has written.
void draw_caret(const LineInput& caret, const PixelLut& lut, void* pixels, int pitchBytes);

}  // namespace kiihdytys::platform
