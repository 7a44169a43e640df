#pragma once

#include <optional>
#include <string>

namespace kiihdytys::platform {

// The XDG rules, in one place for the careers, the settings and the screenshots.

// $VARIABLE when it is set to an absolute path; a relative or empty value counts as unset, as
// the XDG rules say of theirs (HOME included).
std::optional<std::string> absolute_variable(const char* variable);

// A folder of the XDG base directories: $VARIABLE when it is an absolute path, else
// $HOME/underHome when HOME is absolute (a relative or empty value counts as unset, as the XDG
// rules say of theirs), then /kiihdytys/rest. Empty, with why, when there is neither.
//   xdg_folder("XDG_STATE_HOME", ".local/state", "careers", why)
std::string xdg_folder(const char* variable, const char* underHome, const std::string& rest,
                       std::string& why);

}  // namespace kiihdytys::platform
