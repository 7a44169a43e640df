#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kiihdytys::platform {

// The one reading of UTF-8 (typed text, the page's key names, replay scripts, careers' file
// names): well-formed sequences only, so an overlong form, a surrogate or anything past
// U+10FFFF is no character.

// The length of the sequence a byte leads: 1 for ASCII, 2 to 4 for C2..F4, 0 for a
// continuation byte or a byte that leads no well-formed sequence.
std::size_t utf8_lead_length(unsigned char lead);

struct Utf8Char {
  char32_t codePoint;
  std::size_t length;  // in bytes
};

// The character `bytes` start with, if they start with a whole, well-formed one.
std::optional<Utf8Char> utf8_front(std::string_view bytes);

}  // namespace kiihdytys::platform
