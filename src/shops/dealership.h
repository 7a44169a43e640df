#pragma once

#include "career/session.h"

namespace kiihdytys::shops {

// "Osta uusi auto": the price list of 36 cars with a cursor over it. Space buys the car under
// the cursor, opens the sale of the owned car, or leaves.
career::ScreenId dealership_screen(career::Session& s);

}  // namespace kiihdytys::shops
