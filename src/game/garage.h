#pragma once

#include "career/session.h"

namespace kiihdytys::game {

// The garage menu's marker positions, top to bottom.
inline constexpr std::int16_t kMarkerLooks = career::kGarageFirstMarker;
inline constexpr std::int16_t kMarkerFuel = 60;
inline constexpr std::int16_t kMarkerSponsors = 75;
inline constexpr std::int16_t kMarkerPaint = 90;
inline constexpr std::int16_t kMarkerTechnology = 105;
inline constexpr std::int16_t kMarkerNewCar = 120;
inline constexpr std::int16_t kMarkerRaces = 135;

// Every shop and race leaves for the garage with the marker on its first entry.
career::ScreenId back_to_garage(career::GameState& g);

// Where every garage visit puts the car's picture, and where the drive-out starts.
inline constexpr float kGarageCarY = 10.0f;

// The hub of the game: draws the garage from the record and runs its key loop until a key
// changes something. Every shop and race comes back here.
career::ScreenId garage_screen(career::Session& s);

// The levels of the parts on rows 23 and 24, as the garage and the technology department show
// them, in the current colour.
void print_part_levels(const career::GameState& g, platform::Machine& m);

}  // namespace kiihdytys::game
