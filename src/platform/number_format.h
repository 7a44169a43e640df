#pragma once

#include <string>

namespace kiihdytys::platform {

// Numbers print as the game's screens expect them: a blank or a minus sign, the digits, and
// one trailing blank (" 10000 ", "-14 ").
std::string format_integer(long value);

// Single-precision reals: at most 7 significant digits, no trailing zeros or point, no zero
// before the point below 1 (" .5 "), and exponent form ("1E+07") where 7 digits cannot place
// the point.
std::string format_real(float value);

}  // namespace kiihdytys::platform
