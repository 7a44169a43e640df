#pragma once

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::graphics {

// The open bonnet of the player's car, drawn over draw_player_car at the same anchor (carX,
// carY): the dark bay with the fitted engine, exhaust manifold, turbo, intercooler and air
// filter, each bigger or more detailed as its level rises. Levels between whole numbers follow
// the table's inequalities as they stand. Leaves its last colour current.
void draw_engine_bay(const career::GameState& g, platform::Machine& m);

}  // namespace kiihdytys::graphics
