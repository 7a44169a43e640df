#pragma once

#include "game/session.h"

namespace kiihdytys::racing {

game::ScreenId short_race(game::Session& s);

}  // namespace kiihdytys::racing
