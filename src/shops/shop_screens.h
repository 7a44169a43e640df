#pragma once

#include "game/session.h"

namespace kiihdytys::shops {

// The garage's shops. Each ends on the garage screen.
game::ScreenId appearance_shop(game::Session& s);
game::ScreenId paint_screen(game::Session& s);
game::ScreenId sponsor_screen(game::Session& s);
game::ScreenId technology_screen(game::Session& s);
game::ScreenId dealership_screen(game::Session& s);

}  // namespace kiihdytys::shops
