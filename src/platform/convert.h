#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiihdytys::platform {

// Nearest integer, ties to even (2.5 gives 2, 3.5 gives 4), as a real: std::nearbyint, done
// inline. Below 2^52 adding 2^52 leaves no fraction bits, so the sum is rounded to the nearest
// whole number, ties to even, and taking 2^52 away again is exact; the sign keeps -0.4 at -0.
inline double round_half_even(double x) {
  constexpr double kNoFraction = 4503599627370496.0;            // 2^52
  if (!(std::fabs(x) < kNoFraction)) return std::nearbyint(x);  // whole already, or NaN
  const double shift = std::copysign(kNoFraction, x);
  return std::copysign((x + shift) - shift, x);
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
  if (!(x > -40000.0)) return -40000;  // NaN too
  if (x >= 40000.0) return 40000;
  // Inside the range, adding 1.5 * 2^52 rounds x to the nearest whole number, ties to even,
  // into the low bits of the sum, where it is read off as an integer.
  constexpr double kShift = 6755399441055744.0;
  const double sum = x + kShift;
  std::int64_t bits = 0, shiftBits = 0;
  std::memcpy(&bits, &sum, sizeof bits);
  std::memcpy(&shiftBits, &kShift, sizeof shiftBits);
  return static_cast<int>(bits - shiftBits);
}

}  // namespace kiihdytys::platform
