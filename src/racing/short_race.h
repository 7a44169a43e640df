#pragma once

#include "career/session.h"

namespace kiihdytys::racing {

// The drag race down two lanes: sponsor pay, the crowd, the cars rolling in, four red lights
// and a green one, then the first car past 180 pixels takes the stake. Every way out leads to
// the garage with its marker on the first entry.
career::ScreenId short_race(career::Session& s);

// The crowd on the grass, the bigger the better both cars: between the lanes, left of the left
// lane and right of the right lane. Returns the count the first start light goes on from.
std::int16_t draw_crowd(career::GameState& g, platform::Machine& m);

}  // namespace kiihdytys::racing
