#pragma once

#include "platform/types.h"

// What each operation of the machine costs in game time. The game has no timer of its own: its
// pace comes from counted empty loops, from the cost of drawing and printing, and from tones
// that wait for each other. These constants stand in for the speed of the PC the game was
// written for, and every one of them is charged in one place, the machine.
//
// They are tuned together: the start lights are counted in prints and polls, the races in
// counts and drawing, the long race's steps in circles (its roadside posts) and counts, and
// each constant sits where all of those keep their pace (docs/pace.md).
namespace kiihdytys::platform::costs {

// One pass of a counted empty loop. The rival's first steps off the line are mostly counted
// pauses, and at this cost five of them take 300 ms: the best car then beats the top driver's
// ordinary start when the player's key comes 300 ms after "GO !", as a person's can.
inline constexpr Nanos kCount = 6'400;
// One look at the keyboard buffer.
inline constexpr Nanos kPoll = 10'000;
// One character cell written by a print: its 64 pixels in a graphics mode.
inline constexpr Nanos kCharacter = 48'000;
// Scrolling rows 1..24 up one text row.
inline constexpr Nanos kScroll = 2'000'000;
// Entering the screen mode or clearing the screen.
inline constexpr Nanos kClear = 1'000'000;
// Setting up each drawing primitive. A circle works its ellipse out step by step in software
// arithmetic, so it costs by far the most.
inline constexpr Nanos kPoint = 10'000;
inline constexpr Nanos kLine = 15'000;
inline constexpr Nanos kCircle = 300'000;
inline constexpr Nanos kFill = 24'000;
// Each pixel a point, line or circle sets.
inline constexpr Nanos kLinePixel = 1'900;
// Each pixel a fill sets: a fill also searches the rows above and below for its border.
inline constexpr Nanos kFillPixel = 13'200;

}  // namespace kiihdytys::platform::costs
