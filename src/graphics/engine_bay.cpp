#include "graphics/engine_bay.h"

#include <array>

#include "graphics/picture.h"

namespace kiihdytys::graphics {

using platform::Color;
namespace {

using career::GameState;

// The levels are reals and compared as reals: a level between two whole numbers may meet two
// conditions (carburettor 3.5 draws two filter circles).
bool small_engine(const GameState& g) {
  return g.engineLevel <= 2;
}
bool engine_2_to_4(const GameState& g) {
  return g.engineLevel > 2 && g.engineLevel < 4;
}
bool engine_4_to_6(const GameState& g) {
  return g.engineLevel >= 4 && g.engineLevel < 6;
}
bool large_engine(const GameState& g) {
  return g.engineLevel >= 6;
}
bool exhaust_over_2(const GameState& g) {
  return g.exhaustLevel > 2;
}
bool exhaust_over_5(const GameState& g) {
  return g.exhaustLevel > 5;
}
bool turbo_over_3(const GameState& g) {
  return g.turboLevel > 3;
}
bool has_cooler(const GameState& g) {
  return g.coolerLevel > 0;
}
bool carb_up_to_2(const GameState& g) {
  return g.carbLevel <= 2;
}
bool carb_2_to_4(const GameState& g) {
  return g.carbLevel > 2 && g.carbLevel < 4;
}
bool carb_3_to_6(const GameState& g) {
  return g.carbLevel > 3 && g.carbLevel < 6;
}
bool carb_over_5(const GameState& g) {
  return g.carbLevel > 5;
}

int body(const GameState& g) {
  return g.carColor;
}

// The open bonnet over the car picture, one step a line. The bonnet edge covers the car's
// lowest windscreen line; the bay's fill swallows the badge, the bonnet lines and the intake.
// Without an engine the small engine is still drawn, and without a carburettor the smallest
// filter.
// clang-format off
constexpr auto kEngineBay = std::to_array<PictureRow>({
    step(),                  color(body), line(252, 31, 278, 31),
    step(),                  color(Color::DarkGrey),
        line(252, 32, 278, 32), line(252, 32, 252, 36), line(252, 36, 278, 36),
        line(278, 36, 278, 32),
        line(256, 37, 274, 37),
        fill(260, 35),
    step(small_engine),      color(Color::Black),
        line(257, 33, 273, 33), line(257, 33, 257, 36), line(273, 36, 273, 33),
    step(engine_2_to_4),     color(Color::Black),
        line(254, 33, 276, 33), line(256, 33, 256, 36), line(274, 36, 274, 33),
    step(engine_4_to_6),     color(Color::Black),
        line(254, 33, 276, 33), line(255, 33, 255, 36), line(275, 36, 275, 33),
    step(large_engine),      color(Color::Black),
        line(265, 32, 265, 39), line(254, 32, 276, 32), line(254, 32, 254, 36),
        line(276, 36, 276, 32),
    step(),                  color(Color::Black),
        point(258, 33), point(272, 33), point(257, 33), point(273, 33),
        point(258, 35), point(272, 35), point(257, 35), point(273, 35),
        point(258, 37), point(272, 37), point(257, 37), point(273, 37),
    step(exhaust_over_2),    color(Color::LightGrey),
        point(257, 32), point(258, 36), point(259, 36), point(258, 34),
    step(exhaust_over_5),    color(Color::LightGrey), line(256, 32, 256, 35),
    step(turbo_over_3),      color(Color::LightGrey),
        point(271, 34), point(272, 33), point(273, 33), point(272, 34),
        point(273, 34), point(274, 35), point(273, 36), point(272, 37),
        line(272, 37, 263, 37),
    step(has_cooler),        color(Color::LightGrey), line(259, 38, 271, 38),
                             color(Color::White),
        point(260, 38), point(262, 38), point(264, 38), point(266, 38), point(268, 38),
        point(270, 38), point(265, 38),
    step(),                  color(Color::LightGrey),
    step(carb_up_to_2),      circle(265, 34, 2),
    step(carb_2_to_4),       circle(265, 34, 3),
    step(carb_3_to_6),       circle(265, 34, 4),
    step(carb_over_5),       circle(265, 34, 5),
});
// clang-format on

}  // namespace

void draw_engine_bay(const GameState& g, platform::Machine& m) {
  draw_picture(kEngineBay, g, m, g.carX, g.carY);
}

}  // namespace kiihdytys::graphics
