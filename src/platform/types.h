#pragma once

#include <cstdint>
#include <string>

namespace kiihdytys::platform {

// Texts are byte strings in code page 437, as the screen's font draws them.
using Text = std::string;

// Game time in nanoseconds of the virtual clock.
using Nanos = std::int64_t;

inline constexpr Nanos kNanosPerMs = 1'000'000;
inline constexpr Nanos kNanosPerSecond = 1'000'000'000;

// The tone generator's clock tick: the PC timer's 18.2065 ticks a second.
inline constexpr double kTicksPerSecond = 18.2065;

}  // namespace kiihdytys::platform
