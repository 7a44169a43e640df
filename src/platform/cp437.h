#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace kiihdytys::platform {

// Typed text arrives as UTF-8; the game's strings are code page 437. Characters that the code
// page lacks are dropped, and so are control characters. A sequence cut short at the end of
// the input is dropped too (it cannot be decoded).
Text utf8_to_cp437(std::string_view utf8);

// Typed text as the window system hands it over, piece by piece: a character whose bytes are
// split between two pieces is held back until the rest arrives, then mapped as above.
class Utf8Pieces {
 public:
  Text take(std::string_view piece);

 private:
  std::string held_;
};

// For logs and state dumps: code page 437 bytes as UTF-8.
std::string cp437_to_utf8(std::string_view cp437);

}  // namespace kiihdytys::platform
