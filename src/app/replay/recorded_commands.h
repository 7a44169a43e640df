#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/replay/replay.h"

namespace kiihdytys::replay {

// The lines a recording of play adds to the script language (app/recording/recording.h):
// "recording VERSION GAME", "new", "career JSON" and "at TIME POINT CHANGE". False when the
// line is none of them. Otherwise `out` holds its command (nothing for the lines that are only
// checked), or `why` what is wrong with it.
bool parse_recorded(std::string_view line, int number, std::optional<Command>& out,
                    std::string& why);

}  // namespace kiihdytys::replay
