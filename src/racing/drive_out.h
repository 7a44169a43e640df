#pragma once

#include "game/session.h"

namespace kiihdytys::racing {

// The car drives down out of the garage picture, leaving a dark-grey trail, then the entry is
// checked.
game::ScreenId drive_out(game::Session& s);

// The requirement check at the end of the drive-out: a missing engine, gearbox or carburettor
// is named at row 25 and sends the player back to the garage; otherwise the trip uses
// rating x 5 litres and the ladder opens on its first driver.
game::ScreenId check_entry(game::Session& s);

}  // namespace kiihdytys::racing
