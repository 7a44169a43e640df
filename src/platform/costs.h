#pragma once

#include "platform/types.h"

// What each operation of the machine costs in game time. The game has no timer of its own: its
// pace comes from counted empty loops, from the cost of drawing and printing, and from tones
// that wait for each other. These constants stand in for the speed of the PC the game was
// written for, and every one of them is charged in one place, the machine.
namespace kiihdytys::platform::costs {

// One pass of a counted empty loop.
inline constexpr Nanos kCount = 2'500;
// One look at the keyboard buffer.
inline constexpr Nanos kPoll = 20'000;
// One character cell written by a print.
inline constexpr Nanos kCharacter = 30'000;
// Scrolling rows 1..24 up one text row.
inline constexpr Nanos kScroll = 2'000'000;
// Entering the screen mode or clearing the screen.
inline constexpr Nanos kClear = 1'000'000;
// Setting up any drawing primitive (point, line, circle, fill).
inline constexpr Nanos kPrimitive = 20'000;
// Each pixel a point, line or circle sets.
inline constexpr Nanos kLinePixel = 3'000;
// Each pixel a fill sets (a fill also has to search its borders).
inline constexpr Nanos kFillPixel = 4'000;

}  // namespace kiihdytys::platform::costs
