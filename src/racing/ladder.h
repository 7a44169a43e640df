#pragma once

#include "career/session.h"

namespace kiihdytys::racing {

// The thirteen drivers to challenge, best first, and a way back to the garage. A driver
// accepts only when the player has more money than the driver's limit and a rating below it.
career::ScreenId ladder_screen(career::Session& s);

// The short race for the accepted driver's stake, the long race for twice the stake, or back
// to the ladder.
career::ScreenId race_type_screen(career::Session& s);

}  // namespace kiihdytys::racing
