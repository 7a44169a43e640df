#include "platform/dom_keys.h"

#include <array>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace kiihdytys::platform {
namespace {

struct DomName {
  std::string_view dom;
  std::string_view game;
};

// The standard names, and the older ones some browsers still send. The keypad gives the same
// names as the keys it doubles (with Num Lock on, its digits).
constexpr std::array<DomName, 32> kDomNames = {{
    {" ", kKeySpace},       {"Spacebar", kKeySpace},
    {"Escape", kKeyEsc},    {"Esc", kKeyEsc},
    {"Enter", kKeyEnter},   {"Backspace", kKeyBackspace},
    {"Tab", kKeyTab},       {"ArrowUp", kKeyUp},
    {"Up", kKeyUp},         {"ArrowDown", kKeyDown},
    {"Down", kKeyDown},     {"ArrowLeft", kKeyLeft},
    {"Left", kKeyLeft},     {"ArrowRight", kKeyRight},
    {"Right", kKeyRight},   {"F1", kKeyF1},
    {"F2", kKeyF2},         {"F3", kKeyF3},
    {"F4", kKeyF4},         {"F5", kKeyF5},
    {"F6", kKeyF6},         {"F7", kKeyF7},
    {"F8", kKeyF8},         {"F9", kKeyF9},
    {"F10", kKeyF10},       {"Home", kKeyHome},
    {"End", kKeyEnd},       {"PageUp", kKeyPgUp},
    {"PageDown", kKeyPgDn}, {"Insert", kKeyIns},
    {"Delete", kKeyDel},    {"Del", kKeyDel},
}};

// The length of the UTF-8 sequence a lead byte starts, or 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

Text dom_key(std::string_view key, unsigned modifiers) {
  if (key.empty()) return {};
  const bool alt = (modifiers & kDomAlt) != 0;
  if (key == "Enter" && alt) return {};
  for (const DomName& k : kDomNames) {
    if (k.dom == key) return Text(k.game);
  }
  // A typed character is one code point; longer values name keys ("Shift", "Dead", "F5").
  if (sequence_length(static_cast<unsigned char>(key[0])) != key.size()) return {};
  const bool ctrl = (modifiers & kDomCtrl) != 0;
  if ((modifiers & kDomMeta) != 0 || (ctrl && !alt)) return {};
  const Text typed = utf8_to_cp437(key);
  if (typed.size() != 1) return {};
  const auto byte = static_cast<unsigned char>(typed[0]);
  if (byte < ' ' || byte == 127) return {};
  return typed;
}

std::string dom_key_names() {
  std::string names;
  for (const DomName& k : kDomNames) {
    if (!names.empty()) names += '\n';
    names += k.dom;
  }
  return names;
}

}  // namespace kiihdytys::platform
