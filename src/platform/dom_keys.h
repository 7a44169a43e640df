#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace kiihdytys::platform {

// Modifier keys held with a key press in the browser, as the page reports them.
enum DomModifier : unsigned { kDomAlt = 1, kDomCtrl = 2, kDomMeta = 4 };

// The key the game gets for one key press in the browser, from the `key` value of its keyboard
// event (UTF-8): a named key as the keyboard poll hands it out, or a typed character in code
// page 437. Empty for keys the game does not know, for characters the code page lacks, for
// characters typed with Ctrl or Meta (the browser's shortcuts; Ctrl with Alt is AltGr), and for
// Alt+Enter, which belongs to the page (full screen), as it belongs to the window on the desktop.
Text dom_key(std::string_view key, unsigned modifiers);

// The key values dom_key() knows by name, one a line: the page keeps their presses from the
// browser's own uses of them.
std::string dom_key_names();

}  // namespace kiihdytys::platform
