/*
 * Adds the body values in int and narrows only the total; tuning parts do not count.
 */
#include "career/appearance_points.h"

namespace kiihdytys::career {

std::int16_t appearancePoints(const GameState& g) {
  return static_cast<std::int16_t>(g.bodyKit + g.frontLips + g.tintedWindows + g.sunroof +
                                   g.doubleLights + g.windowSticker + g.airIntakes + g.stripes);
}

}  // namespace kiihdytys::career
