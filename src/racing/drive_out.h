#pragma once

#include "game/session.h"

namespace kiihdytys::racing {

// The road from the garage to the races.
game::ScreenId drive_out(game::Session& s);

}  // namespace kiihdytys::racing
