#pragma once

#include <cstdint>

#include "career/session.h"

namespace kiihdytys::shops {

// What a buyer offers for the car: its looks, gearbox, carburettor, turbo, head and camshaft,
// less every weight cut; rounded in three stages as the offer is built up.
std::int16_t sale_offer(const career::GameState& g);

// "Myy autosi": the offer, then "Kylla" sells the car and "Ei" goes back to the dealership.
career::ScreenId sale_screen(career::Session& s);

}  // namespace kiihdytys::shops
