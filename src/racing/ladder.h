#pragma once

#include "game/session.h"

namespace kiihdytys::racing {

// The opponent ladder and the choice of race.
game::ScreenId ladder_screen(game::Session& s);
game::ScreenId race_type_screen(game::Session& s);

}  // namespace kiihdytys::racing
