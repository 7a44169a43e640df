#pragma once

#include "career/session.h"

namespace kiihdytys::game {

// The title screen: asks the player's name and sets up a new career.
career::ScreenId start_up(career::Session& s);

// The end of the game, once both championships are held.
career::ScreenId completion_screen(career::Session& s);

}  // namespace kiihdytys::game
