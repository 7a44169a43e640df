#include "career/rating.h"

#include <cmath>

namespace kiihdytys::career {

void compute_rating(GameState& g) {
  // A running single-precision total, rounded at every step, in this order.
  float total = 0.0f;
  total = total + g.engineLevel * 0.057f;
  total = total + static_cast<float>(g.gearboxLevel) * 0.024f;
  total = total + g.carbLevel * 0.021f;
  total = total + g.turboLevel * 0.064f;
  total = total + g.exhaustLevel * 0.02f;
  total = total + g.camLevel * 0.022f;
  total = total + g.headLevel * 0.017f;
  total = total + g.weightCuts * 0.01f;
  total = total - g.fuel * 0.001f;  // every litre in the tank weighs
  if (g.tuneFlag2 == 1) total = total + 0.04f;
  if (g.tuneFlag1 == 1) total = total + 0.035f;
  if (g.tuneFlag3 == 1) total = total + 0.02f;
  if (g.tuneFlag4 == 1) total = total + 0.03f;
  if (g.tuneFlag5 == 1) total = total + 0.02f;
  if (g.tuneFlag6 == 1) total = total + 0.01f;  // the welded lock (2) adds nothing here
  if (g.turboLevel > 0) total = total + g.coolerLevel * 0.048f;  // a cooler needs a turbo
  g.rating = total;
}

float horsepower(const GameState& g) {
  return std::floor(g.rating * 330.0f);
}

}  // namespace kiihdytys::career
