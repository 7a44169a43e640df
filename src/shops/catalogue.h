#pragma once

#include "game/session.h"

namespace kiihdytys::shops {

game::ScreenId catalogue_screen(game::Session& s);

}  // namespace kiihdytys::shops
