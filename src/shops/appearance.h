#pragma once

#include "career/session.h"

namespace kiihdytys::shops {

// The appearance shop: eight body items and "Pois", chosen with the garage's own round marker
// (markerY over 45..165). It leaves the marker where it stands, so after "Pois" the garage
// draws it at 165, below its own menu.
career::ScreenId appearance_shop(career::Session& s);

// The paint screen: tries the colour in cursorColumn on the car drawn over the garage, stripes
// on Right and off on Left; Space keeps the colour. The garage has taken the 800 mk already.
career::ScreenId paint_screen(career::Session& s);

}  // namespace kiihdytys::shops
