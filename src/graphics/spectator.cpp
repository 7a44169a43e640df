/*
 * Plots a small figure point by point through draw_picture, using one unconditional step, so its
 * shape and colour do not depend on the game state.
 */
#include "graphics/spectator.h"

#include <array>

#include "graphics/picture.h"

namespace kiihdytys::graphics {

using platform::Color;
namespace {

// clang-format off
constexpr auto kSpectator = std::to_array<PictureRow>({
    step(),  color(Color::Black),
    // head
    point(101, 19),
    point(100, 20), point(101, 20), point(102, 20),
    point(100, 21), point(101, 21), point(102, 21),
    point(101, 22),
    // body and arms
    point(100, 23), point(101, 23), point(102, 23),
    point(99, 24), point(100, 24), point(101, 24), point(102, 24), point(103, 24),
    point(99, 25), point(101, 25), point(102, 25), point(104, 25),
    point(100, 26), point(101, 26), point(102, 26), point(103, 26),
    point(100, 27), point(101, 27),
    // legs
    point(100, 28), point(102, 28),
    point(100, 29), point(102, 29),
    point(99, 30), point(100, 30), point(102, 30), point(103, 30),
});
// clang-format on

}  // namespace

void draw_spectator(career::GameState& g, platform::Machine& m) {
  // The trophy is anchored on the same two fields, so they must hold this figure's position before
  // the call. At (50, 50) the top of the head lands on (151, 69).
  draw_picture(kSpectator, g, m, g.figureX, g.figureY);
}

}  // namespace kiihdytys::graphics
