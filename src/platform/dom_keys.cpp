#include "platform/dom_keys.h"

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/utf8.h"

namespace kiihdytys::platform {

Text dom_key(std::string_view key, unsigned modifiers) {
  if (key.empty()) return {};
  const bool alt = (modifiers & kDomAlt) != 0;
  if (key == "Enter" && alt) return {};
  // The keypad gives the same names as the keys it doubles (with Num Lock on, its digits).
  for (const KeyName& k : kKeyNames) {
    if (k.dom == key || k.oldDom == key) return Text(k.key);
  }
  // A typed character is one code point; longer values name keys ("Shift", "Dead", "F5").
  const std::optional<Utf8Char> one = utf8_front(key);
  if (!one || one->length != key.size()) return {};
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
  for (const KeyName& k : kKeyNames) {
    for (const std::string_view dom : {k.dom, k.oldDom}) {
      if (dom.empty()) continue;
      if (!names.empty()) names += '\n';
      names += dom;
    }
  }
  return names;
}

}  // namespace kiihdytys::platform
