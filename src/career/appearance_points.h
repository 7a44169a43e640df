#pragma once

#include <cstdint>

#include "career/game_state.h"

namespace kiihdytys::career {

// The eight body values added up: what the looks of the car are worth to a buyer or a sponsor.
std::int16_t appearancePoints(const GameState& g);

}  // namespace kiihdytys::career
