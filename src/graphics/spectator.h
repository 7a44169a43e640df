#pragma once

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::graphics {

// One black figure of the drag strip's crowd; its pixels lie 99..104 right of and 19..30 below
// (figureX, figureY).
void draw_spectator(career::GameState& g, platform::Machine& m);

}  // namespace kiihdytys::graphics
