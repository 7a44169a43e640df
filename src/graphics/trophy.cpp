#include "graphics/trophy.h"

#include <array>

#include "graphics/picture.h"

namespace kiihdytys::graphics {

using platform::Color;
namespace {

// A cup seven pixels wide: bowl, stem and foot. No colour of its own: the garage and the
// championship screen pick the series' colour before drawing it.
// clang-format off
constexpr auto kTrophy = std::to_array<PictureRow>({
    step(), 
    // bowl
    point(8, 7), point(9, 7), point(10, 7), point(11, 7), point(12, 7), point(13, 7), point(14, 7),
    point(8, 8), point(9, 8), point(10, 8), point(11, 8), point(12, 8), point(13, 8), point(14, 8),
    point(8, 9), point(9, 9), point(10, 9), point(11, 9), point(12, 9), point(13, 9), point(14, 9),
    point(9, 10), point(10, 10), point(11, 10), point(12, 10), point(13, 10),
    point(9, 11), point(10, 11), point(11, 11), point(12, 11), point(13, 11),
    point(10, 12), point(11, 12), point(12, 12),
    // stem
    point(11, 13),
    // foot
    point(10, 14), point(11, 14), point(12, 14),
    point(9, 15), point(10, 15), point(11, 15), point(12, 15), point(13, 15),
});
// clang-format on

}  // namespace

void draw_trophy(career::GameState& g, platform::Machine& m) {
  draw_picture(kTrophy, g, m, g.figureX, g.figureY);
}

}  // namespace kiihdytys::graphics
