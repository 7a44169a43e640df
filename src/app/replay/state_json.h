#pragma once

#include <string>

#include "career/session.h"

namespace kiihdytys::replay {

// Every field of the record by its name, the game's clock in ms, the screen running and
// whether the program has ended, as one JSON object. Texts are written as UTF-8.
std::string state_json(const career::Session& s);

}  // namespace kiihdytys::replay
