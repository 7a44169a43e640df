#pragma once

#include <functional>

#include "career/game_state.h"
#include "career/session.h"
#include "platform/machine.h"

namespace kiihdytys::graphics {

// The road, the drag strip's lanes and the boxes that cover a car before it moves.
inline constexpr platform::Color kRoadGrey = platform::Color::DarkGrey;

// The long race's road: a dark-grey band x 200..400 over the whole height; leaves the text
// cursor on row 20.
void draw_long_race_road(career::GameState& g, platform::Machine& m);

// The short race's background: grass, two lanes, both billboards and the lane marks. Draws
// three random numbers (the left board's colour, the right board's sponsor and its colour),
// may replace promoText with that sponsor's name, and leaves markerY at 1.
void draw_drag_strip(career::GameState& g, platform::Machine& m);

// Dark-grey boxes over a car picture at its current anchor, before the car moves.
void erase_player_car(career::GameState& g, platform::Machine& m);
void erase_rival_car(career::GameState& g, platform::Machine& m);

// The rival's car at (rivalX, rivalY): its extras follow rivalLook, and a stake above 4500
// makes it the top-class variant.
void draw_rival_car(career::GameState& g, platform::Machine& m);

// One step of the long race's scenery: erases the roadside posts, runs the race clock, moves
// the posts up by the car's speed while it moves (revs 3500 or less), brings back those that
// left the top and draws them again.
void scenery_step(career::Session& s, float revs, const std::function<void()>& raceClock);

}  // namespace kiihdytys::graphics
