#pragma once

#include <string>

#include "game/session.h"

namespace kiihdytys::game {

// Every field of the record by its name, the game's clock in ms, the screen running and
// whether the program has ended, as one JSON object. Texts are written as UTF-8.
std::string state_json(const Session& s);

}  // namespace kiihdytys::game
