#pragma once

#include "career/session.h"

namespace kiihdytys::racing {

// The car drives down out of the garage picture, leaving a dark-grey trail, then the entry is
// checked.
career::ScreenId drive_out(career::Session& s);

// The requirement check at the end of the drive-out: a missing engine, gearbox or carburettor
// is named at row 25 and sends the player back to the garage; otherwise the trip uses
// rating x 5 litres and the ladder opens on its first driver.
career::ScreenId check_entry(career::Session& s);

}  // namespace kiihdytys::racing
