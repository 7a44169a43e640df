#include "graphics/player_car.h"

namespace kiihdytys::graphics {

// The picture itself arrives with the car dealership; until then a car draws nothing.
void draw_player_car(game::GameState&, platform::Machine&) {}

}  // namespace kiihdytys::graphics
