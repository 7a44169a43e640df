#pragma once

namespace kiihdytys::platform {

// A game pad's stick as arrows, on the desktop and in the page: it counts as pushed beyond
// kPadStickPress of its travel (kPadStickTravel each way), and as back once inside
// kPadStickRelease; in between it stays as it was, so a stick held at the edge does not flicker.
inline constexpr int kPadStickTravel = 32767;
inline constexpr int kPadStickPress = 16000;
inline constexpr int kPadStickRelease = 10000;

}  // namespace kiihdytys::platform
