#pragma once

#include "game/session.h"

namespace kiihdytys::racing {

game::ScreenId long_race(game::Session& s);

}  // namespace kiihdytys::racing
