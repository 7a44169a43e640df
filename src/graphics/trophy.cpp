#include "graphics/trophy.h"

namespace kiihdytys::graphics {

// The cup arrives with the championship; no title can be won before then.
void draw_trophy(game::GameState&, platform::Machine&) {}

}  // namespace kiihdytys::graphics
