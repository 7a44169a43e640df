#pragma once

#include <string>

namespace kiihdytys::careers {

// A folder of the XDG base directories: $VARIABLE when it is an absolute path, else
// $HOME/underHome when HOME is absolute (a relative or empty value counts as unset, as the XDG
// rules say of theirs), then /kiihdytys/rest. Empty, with why, when there is neither.
//   xdg_folder("XDG_STATE_HOME", ".local/state", "careers", why)
std::string xdg_folder(const char* variable, const char* underHome, const std::string& rest,
                       std::string& why);

}  // namespace kiihdytys::careers
