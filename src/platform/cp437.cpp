#include "platform/cp437.h"

#include <array>
#include <optional>

#include "platform/utf8.h"

namespace kiihdytys::platform {
namespace {

// Code points of the code page's upper half, 128..255, sixteen to a line.
constexpr std::array<char32_t, 128> kUpperHalf = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Printable ASCII maps to itself; anything else is searched for in the table, where the index plus
// 128 is the byte: 'ä' stands at index 4, so it gives 132. Control characters and 127 end at -1.
int cp437_byte(char32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<int>(cp);
  for (size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == cp) return static_cast<int>(128 + i);
  }
  return -1;
}

// Three bytes are the longest form needed, as every code point in the table lies below 0x10000.
// U+2588 becomes E2 96 88.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The Unicode code point that a code page 437 byte draws.
char32_t cp437_code_point(unsigned char byte) {
  return byte < 128 ? char32_t{byte} : kUpperHalf[byte - 128u];
}

}  // namespace

Text utf8_to_cp437(std::string_view utf8) {
  Text out;
  size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<Utf8Char> c = utf8_front(utf8.substr(i));
    if (!c) {
      ++i;  // a stray continuation byte, a bad lead or a sequence cut short: skip the byte
      continue;
    }
    i += c->length;
    const int byte = cp437_byte(c->codePoint);
    if (byte >= 0) out += static_cast<char>(byte);
  }
  return out;
}

Text Utf8Pieces::take(std::string_view piece) {
  held_.append(piece);
  // A lead byte among the last three whose sequence runs past the end waits for the rest.
  size_t complete = held_.size();
  for (size_t back = 1; back <= 3 && back <= held_.size(); ++back) {
    const auto byte = static_cast<unsigned char>(held_[held_.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    if (utf8_lead_length(byte) > back) complete = held_.size() - back;
    break;
  }
  const Text out = utf8_to_cp437(std::string_view(held_).substr(0, complete));
  held_.erase(0, complete);
  return out;
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) append_utf8(out, cp437_code_point(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace kiihdytys::platform
