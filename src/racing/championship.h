#pragma once

#include "career/session.h"

namespace kiihdytys::racing {

// Shown by a race right after it has counted a title: the champion sells the car with all its
// parts for 20000 mk, and the series trophy bounces round the screen until a key is pressed.
// The closing key stays in promoText. Returns to the race that called it.
void show_championship(career::Session& s);

// The same screen run on its own from the flow; the garage follows.
career::ScreenId championship_screen(career::Session& s);

}  // namespace kiihdytys::racing
