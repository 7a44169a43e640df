#pragma once

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::graphics {

// The player's car seen from above at (carX, carY), with its model's details and every
// appearance item; leaves its last colour current.
void draw_player_car(career::GameState& g, platform::Machine& m);

}  // namespace kiihdytys::graphics
