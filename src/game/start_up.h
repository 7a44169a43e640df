#pragma once

#include "game/session.h"

namespace kiihdytys::game {

// The title screen: asks the player's name and sets up a new career.
ScreenId start_up(Session& s);

// The end of the game, once both championships are held.
ScreenId completion_screen(Session& s);

}  // namespace kiihdytys::game
