#pragma once

#include <cstdint>

#include "game/session.h"

namespace kiihdytys::shops {

// The eight body values added up: what the looks of the car are worth to a buyer or a sponsor.
std::int16_t appearancePoints(const game::GameState& g);

// What a buyer offers for the car: its looks, gearbox, carburettor, turbo, head and camshaft,
// less every weight cut; rounded in three stages as the offer is built up.
std::int16_t sale_offer(const game::GameState& g);

// "Myy autosi": the offer, then "Kylla" sells the car and "Ei" goes back to the dealership.
game::ScreenId sale_screen(game::Session& s);

}  // namespace kiihdytys::shops
