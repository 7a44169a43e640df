#pragma once

#include "platform/frame_convert.h"
#include "platform/types.h"

namespace kiihdytys::platform {

// The port's own notices, drawn over the shown picture as the name line's cursor is: never in
// the game's screen, so never in F12's picture, a golden or a recording. Texts are code page
// 437, drawn with the game's 8x8 font.
struct Notices {
  Text line;       // a notice (sound off, picture saved...), shown for kNoticeTime; or empty
  Text pauseMark;  // while Pause holds the game: the mark, drawn twice as large
  Text pauseHint;  // and under it what ends the pause
  bool shown() const { return !line.empty() || !pauseMark.empty(); }
  friend bool operator==(const Notices&, const Notices&) = default;
};

inline constexpr Nanos kNoticeTime = 2 * kNanosPerSecond;

// The longest notice line; a longer one keeps its end (a file's name) after "...".
inline constexpr int kNoticeColumns = 78;

// Draws the notices over a frame that convert_frame has written: the line in a box at the top
// left, the pause mark in a box in the middle. White on black in a light grey frame.
void draw_notices(const Notices& notices, const PixelLut& lut, void* pixels, int pitchBytes);

// Capital letters for the pause mark: a to z and the Nordic letters of code page 437.
Text capitals(const Text& cp437);

}  // namespace kiihdytys::platform
