#pragma once

#include <array>
#include <cstdint>

namespace kiihdytys::platform {

struct Rgb {
  std::uint8_t r, g, b;
};

// The sixteen colours of the screen mode, in the standard EGA values; colour 6 is brown, not
// dark yellow.
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// The palette's entries by name, for the colours the game sets by number.
enum class Color : std::uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

constexpr int index(Color c) {
  return static_cast<int>(c);
}

}  // namespace kiihdytys::platform
