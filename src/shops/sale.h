#pragma once

#include "game/session.h"

namespace kiihdytys::shops {

game::ScreenId sale_screen(game::Session& s);

}  // namespace kiihdytys::shops
