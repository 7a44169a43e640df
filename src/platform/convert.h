#pragma once

#include <cmath>
#include <cstdint>

namespace kiihdytys::platform {

// Nearest integer, ties to even (2.5 gives 2, 3.5 gives 4), as a real.
inline double round_half_even(double x) {
  return std::nearbyint(x);
}

// A real stored into a signed 16-bit field: rounded half to even, then wrapped like the
// machine's unchecked 16-bit integers. Values far outside are clamped first so that the
// conversion itself is always defined.
inline std::int16_t to_int16(double x) {
  if (std::isnan(x)) return 0;
  double r = round_half_even(x);
  if (r > 2147483647.0) r = 2147483647.0;
  if (r < -2147483648.0) r = -2147483648.0;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(r));
}

// The largest whole number not above x, kept as a single-precision real.
inline float floor_real(float x) {
  return std::floor(x);
}

// floor(x) stored into a signed 16-bit field.
inline std::int16_t floor_int16(double x) {
  return to_int16(std::floor(x));
}

// A pixel coordinate: nearest, ties to even, held inside a range wide enough for every
// off-screen position the game produces, so that clipping loops stay bounded.
inline int to_pixel(double x) {
  if (std::isnan(x)) return -40000;
  double r = round_half_even(x);
  if (r > 40000.0) r = 40000.0;
  if (r < -40000.0) r = -40000.0;
  return static_cast<int>(r);
}

}  // namespace kiihdytys::platform
