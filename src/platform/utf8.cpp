/*
 * Reads one character from the front of a UTF-8 byte string. The lead byte gives the length, each
 * following byte adds six bits, and the finished value is checked last; a sequence cut short gives
 * nothing, just like a malformed one.
 */
#include "platform/utf8.h"

namespace kiihdytys::platform {

std::size_t utf8_lead_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<Utf8Char> utf8_front(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = utf8_lead_length(lead);
  if (length == 0 || length > bytes.size()) return std::nullopt;
  if (length == 1) return Utf8Char{lead, 1};
  // The mask keeps the lead's payload bits: E2 82 AC has length 3, so 0x0F leaves 2, and the loop
  // makes 0x82, then 0x20AC.
  char32_t cp = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3Fu);
  }
  // The shortest form only (C0 and C1 never lead), no surrogate halves, nothing past U+10FFFF.
  constexpr char32_t kFewest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kFewest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    return std::nullopt;
  }
  return Utf8Char{cp, length};
}

}  // namespace kiihdytys::platform
