#pragma once

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::graphics {

// A championship cup at (figureX, figureY) in the current colour.
void draw_trophy(career::GameState& g, platform::Machine& m);

}  // namespace kiihdytys::graphics
