/*
 * Turns the state of the player's car into one layered picture. The draw call brings the colour
 * into range, then hands a constant table to draw_picture, which calls the conditions and colour
 * functions defined here as it reaches the rows that name them. Row order is the layering: body
 * and kit come first, then glass, front end and lamps. Some steps set no colour and inherit the
 * one before, so moving or inserting a step can recolour or hide another.
 */
#include "graphics/player_car.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "graphics/picture.h"

namespace kiihdytys::graphics {

using platform::Color;
namespace {

using career::GameState;

// Model details go by the whole stored name, exactly as the dealership stores it.
bool named(const GameState& g, std::initializer_list<std::string_view> names) {
  // The comparison is exact and case-sensitive, so a name that differs by one letter matches no
  // list.
  return std::find(names.begin(), names.end(), g.carName) != names.end();
}

bool rear_band_model(const GameState& g) {
  return named(g, {"Fiat 127", "Fiat Fire", "VW Golf"});
}
bool creased_bonnet_model(const GameState& g) {
  return named(g, {"BMW E30", "Ford Mustang", "Lamborghini Diablo"});
}
bool low_front_model(const GameState& g) {
  return named(g, {"Ford Sierra", "Honda Prelude", "Lamborghini Diablo"});
}
// Includes the low fronts, which also get a black edge at dy 40. A Ford Sierra thus has rows 38
// and 39 in body colour and row 40 black, while a model outside this list has rows 38 and 39 black
// and row 40 in body colour.
bool body_front_model(const GameState& g) {
  return low_front_model(g) || named(g, {"Cevrolet Camaro"});
}
bool bonnet_lines_model(const GameState& g) {
  return named(g, {"Jaguar XJR", "Lamborghini Diablo", "Ford Mustang"});
}
bool grille_model(const GameState& g) {
  return named(g, {"Nissan Primera", "Cevrolet Camaro", "Lancia Delta", "Mazda 626",
                   "Lamborghini Diablo", "Honda Prelude", "Datsun Bluebird", "Volvo 240"});
}
bool has_rear_window(const GameState& g) {
  return g.carName != "Fiat 127";
}

// A table row holds a plain function pointer, which cannot carry a threshold, so each kit level
// tested has its own function. The tests are cumulative: bodyKit 3 passes over_0, over_1 and
// over_2.
bool kit_over_0(const GameState& g) {
  return g.bodyKit > 0;
}
bool kit_over_1(const GameState& g) {
  return g.bodyKit > 1;
}
bool kit_over_2(const GameState& g) {
  return g.bodyKit > 2;
}
bool kit_over_3(const GameState& g) {
  return g.bodyKit > 3;
}
// The widest kit reaches dx 248 and 282, which are also the side edges of the box that
// erase_player_car paints. A wider kit needs a wider box, or it leaves a trail.
bool kit_over_4(const GameState& g) {
  return g.bodyKit > 4;
}
// The stripes run on to dy 42, past the front edge at dy 40. The black rows at dy 41 and 42, drawn
// after them, cut off the ends where no kit extends the nose: at bodyKit 2 row 41 keeps its
// stripes and row 42 turns black.
bool kit_under_2(const GameState& g) {
  return g.bodyKit < 2;
}
bool kit_under_3(const GameState& g) {
  return g.bodyKit < 3;
}
// The kit's black trim would not show on a black body, so dark-grey lines and points are added
// over it.
bool black_with_kit(const GameState& g) {
  return g.bodyKit > 0 && g.carColor == 0;
}
bool spoiler_intake(const GameState& g) {
  return g.bodyKit > 2 && g.airIntakes > 0;
}
// Two intakes also satisfy spoiler_intake, so the lamps appear at both ends of the black intake
// line on row 41.
bool fog_lights(const GameState& g) {
  return g.bodyKit > 2 && g.airIntakes > 1;
}
// The intake lines at dy 35 and 36 would cross the sponsor badge centred at (265, 34), so a paying
// sponsor takes their place.
bool bonnet_intake(const GameState& g) {
  return g.sponsorPay < 1 && g.airIntakes > 0;
}
bool has_sponsor(const GameState& g) {
  return g.sponsorPay > 0;
}
// Switches such as stripes, sunroof, doubleLights, windowSticker and tintedWindows count as on
// only at exactly 1.
bool has_stripes(const GameState& g) {
  return g.stripes == 1;
}
bool has_sunroof(const GameState& g) {
  return g.sunroof == 1;
}
bool has_double_lights(const GameState& g) {
  return g.doubleLights == 1;
}
bool has_lips(const GameState& g) {
  return g.frontLips > 0;
}
bool has_two_lips(const GameState& g) {
  return g.frontLips > 1;
}
bool has_sticker(const GameState& g) {
  return g.windowSticker == 1;
}
// The yellow headlights would blend into these bodies, so black rings of radius 4 go around the
// lamps of radius 3.
bool white_or_yellow(const GameState& g) {
  return g.carColor == 14 || g.carColor == 15;
}

int body(const GameState& g) {
  return g.carColor;
}
// Light-blue glass would vanish on a light-blue car.
int glass(const GameState& g) {
  return g.carColor == 9 ? 1 : 9;
}
// Tinting blackens the rear and side windows but not the windscreen, which uses glass directly.
// The sunroof sets no colour and inherits this one, even on the model without a rear window.
int rear_and_side_glass(const GameState& g) {
  return g.tintedWindows == 1 ? 0 : glass(g);
}
int front_end(const GameState& g) {
  return body_front_model(g) ? g.carColor : 0;
}

// The car from above, rear edge at dy 20 and front edge at dy 40, one step a line.
// clang-format off
constexpr auto kPlayerCar = std::to_array<PictureRow>({
    step(),                          color(body),
        line(250, 20, 280, 20), line(250, 20, 250, 40), line(250, 40, 280, 40),
        line(280, 40, 280, 20),
        point(249, 31), point(281, 31), point(248, 31), point(282, 31),
        fill(260, 30),
    step(kit_over_3),                color(body),
        line(249, 22, 249, 28), line(281, 28, 281, 22), line(249, 34, 249, 39),
        line(281, 39, 281, 34),
    step(kit_over_4),                color(body),
        line(248, 24, 248, 26), line(282, 26, 282, 24), line(248, 35, 248, 38),
        line(282, 38, 282, 35),
    step(rear_band_model),           color(Color::DarkGrey),
        line(250, 20, 280, 20), line(250, 19, 280, 19), line(250, 18, 280, 18),
        line(250, 17, 280, 17),
    step(creased_bonnet_model),      color(Color::DarkGrey),
        line(262, 38, 258, 30), line(267, 38, 272, 30),
                                     color(Color::White), point(265, 36), point(266, 35),
                                     color(Color::Blue), point(266, 36), point(265, 35),
    step(has_sponsor),               color(Color::White), circle(265, 34, 5), fill(265, 34),
                                     color(Color::Black), line(265, 33, 265, 35),
    step(kit_over_1),                color(body), line(251, 41, 279, 41),
    step(kit_over_2),                color(body), line(255, 42, 275, 42), line(252, 19, 278, 19),
    step(kit_over_0),                color(Color::Black),
        line(252, 21, 278, 21), point(250, 20), point(280, 20),
    step(black_with_kit),            color(Color::DarkGrey),
        line(253, 21, 277, 21), point(252, 22), point(278, 22), point(250, 19), point(280, 19),
    step(spoiler_intake),            color(Color::Black), line(258, 41, 272, 41),
    step(fog_lights),                color(Color::Yellow),
        point(256, 41), point(274, 41), point(255, 41), point(275, 41),
    step(has_stripes),               color(Color::White),
        line(259, 20, 259, 42), line(271, 20, 271, 42), line(260, 20, 260, 42),
        line(270, 20, 270, 42), line(261, 20, 261, 42), line(269, 20, 269, 42),
    step(kit_under_2),               color(Color::Black), line(255, 41, 275, 41),
    step(kit_under_3),               color(Color::Black), line(255, 42, 275, 42),
    step(),                          color(glass),
        line(255, 29, 275, 29), line(254, 30, 276, 30), line(253, 31, 277, 31),
    step(),                          color(rear_and_side_glass),
    step(has_rear_window),           line(255, 23, 275, 23),
    step(),  
        line(252, 24, 252, 29), line(253, 25, 253, 28), line(278, 24, 278, 29),
        line(277, 25, 277, 28),
    step(has_sunroof),    
        line(259, 27, 271, 27), line(259, 26, 271, 26), line(259, 25, 271, 25),
    step(),                          color(Color::Black),
    step(low_front_model),           line(253, 40, 277, 40),
    step(),                          color(front_end),
        line(253, 39, 277, 39), line(253, 38, 277, 38),
    step(),                          color(Color::Yellow),
        circle(253, 38, 3), circle(277, 38, 3), fill(254, 38), fill(278, 38),
    step(bonnet_lines_model),        color(Color::Black), line(257, 38, 257, 33), line(273, 38, 273, 33),
    step(grille_model),              color(body), line(250, 37, 280, 37),
                                     color(Color::Black),    line(250, 39, 280, 39),
    // No colour of its own: black after the bonnet lines or the grille, the headlights' yellow
    // otherwise.
    step(has_double_lights),    
        circle(260, 38, 2), circle(270, 38, 2), fill(260, 38), fill(270, 38),
    step(has_lips),                  color(body), line(252, 37, 278, 37),
    step(has_two_lips),              color(body), line(254, 38, 276, 38),
    step(has_sticker),               color(body), line(255, 29, 275, 29),
    step(white_or_yellow),           color(Color::Black), circle(253, 38, 4), circle(277, 38, 4),
    step(bonnet_intake),             color(Color::Black), line(261, 35, 269, 35), line(260, 36, 270, 36),
});
// clang-format on

}  // namespace

void draw_player_car(GameState& g, platform::Machine& m) {
  // The clamped colour is stored back into the state, and this must come before the drawing
  // because the table's functions read carColor. A value of 20 becomes 15 and gets the black lamp
  // rings; -3 becomes 0 and counts as black for the kit trim.
  g.carColor = std::clamp<std::int16_t>(g.carColor, 0, 15);
  draw_picture(kPlayerCar, g, m, g.carX, g.carY);
}

}  // namespace kiihdytys::graphics
