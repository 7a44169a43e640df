#pragma once

#include "career/game_state.h"

namespace kiihdytys::career {

// The car's performance from its parts, tuning and fuel load; overwrites rating.
void compute_rating(GameState& g);

// What the garage and the technology department show: floor(rating x 330).
float horsepower(const GameState& g);

}  // namespace kiihdytys::career
