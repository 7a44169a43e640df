#pragma once

#include "career/session.h"

namespace kiihdytys::shops {

// A sponsor offer from the sponsor number in markerY: accept, refuse, or cancel the running
// contract. A car too weak for any sponsor gets a refusal instead. Always ends on the garage
// with markerY back on the garage's first entry.
career::ScreenId sponsor_screen(career::Session& s);

}  // namespace kiihdytys::shops
