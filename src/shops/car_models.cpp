/*
 * Holds the dealership's list of cars and turns a chosen one into the state of the player's car. A
 * cursor position is looked up in the table, the old car's parts are wiped by the reset, and the
 * new car's values are then written over it. That order matters: a model names only the extra
 * fields it sets, so whatever it leaves out keeps the value the reset gave it. Money and the car's
 * name are not touched here.
 */
#include "shops/car_models.h"

#include <algorithm>
#include <cmath>

namespace kiihdytys::shops {
namespace {

using G = career::GameState;

// The fields a model may set under "other", named as in the record.
constexpr StartingValue frontLips(std::int16_t v) {
  // The pair holds a pointer to the member, not to a particular game state, so one constant table
  // serves whichever state is passed in later. A car that comes with 2 has reached the appearance
  // shop's limit; one with 1 can still buy another.
  return {&G::frontLips, v};
}
// With 1 here the appearance shop no longer sells the lights, as it wants to find 0.
constexpr StartingValue doubleLights(std::int16_t v) {
  return {&G::doubleLights, v};
}
constexpr StartingValue sunroof(std::int16_t v) {
  return {&G::sunroof, v};
}
constexpr StartingValue windowSticker(std::int16_t v) {
  return {&G::windowSticker, v};
}
// The shop sells intakes up to 2, so a car that comes with 1 and a body kit above 1 has room for
// one more.
constexpr StartingValue airIntakes(std::int16_t v) {
  return {&G::airIntakes, v};
}
constexpr StartingValue stripes(std::int16_t v) {
  return {&G::stripes, v};
}
// This flag and the next belong to one-time tuning parts, so a car that brings a 1 cannot buy that
// part again.
constexpr StartingValue tuneFlag1(std::int16_t v) {
  return {&G::tuneFlag1, v};
}
constexpr StartingValue tuneFlag2(std::int16_t v) {
  return {&G::tuneFlag2, v};
}
// The value 2 means a welded lock. It shuts out both ways of changing it: the one-time part needs
// 0 and the weld needs less than 2.
constexpr StartingValue tuneFlag6(std::int16_t v) {
  return {&G::tuneFlag6, v};
}
// Replaces the random colour of the reset.
constexpr StartingValue carColor(std::int16_t v) {
  // Colour 0 is a real choice here, used by two models, so a value of 0 must not be taken for "not
  // set".
  return {&G::carColor, v};
}

// Short names that keep the table's columns narrow; they stand for cursor columns, not for
// indexes.
constexpr int L = kLeftSide;
constexpr int R = kRightSide;

}  // namespace

// The amount is what the player must have more than and pays; for nine left-side cars it is
// not the price printed in the list.
// clang-format off
const std::array<CarModel, 36> carModels = {{
    // row, side, carName, amount; the engine, gearbox, carb, exhaust, turbo, cooler, head and cam
    // levels; bodyKit; the other fields it sets
    { 2, L, "Renault Clio",          1500, 1, 1,  1,  0,  0,  0,  0,  0, 0, {}},
    { 3, L, "Opel vectra",          16000, 4, 4,  4,  0,  0,  0,  0,  0, 3, {frontLips(2)}},
    { 4, L, "Ford Sierra",           9500, 3, 4,  3,  0,  0,  0,  0,  0, 3, {frontLips(1)}},
    { 5, L, "Mazda 323",             5000, 2, 3,  3,  0,  0,  0,  0,  0, 0, {}},
    { 6, L, "BMW E30",              10000, 2, 4,  4,  0,  0,  0,  0,  0, 3, {frontLips(1),
                                                                             doubleLights(1),
                                                                             carColor(0)}},
    { 7, L, "Volvo 240",             6000, 3, 1,  5,  0,  0,  0,  0,  0, 0, {}},
    { 8, L, "Fiat 127",              1000, 1, 1,  1,  0,  0,  0,  0,  0, 0, {}},
    { 9, L, "Ford Mustang",         12000, 5, 2,  8,  0,  0,  0,  0,  0, 5, {frontLips(1),
                                                                             airIntakes(1)}},
    {10, L, "Mercedes 240",         12000, 3, 2,  2,  0,  0,  0,  0,  0, 0, {frontLips(1)}},
    {11, L, "Datsun Bluebird",       9000, 1, 1,  1,  0,  0,  0,  0,  0, 0, {}},
    {12, L, "Toyota Celica",        15000, 1, 1,  1,  0,  0,  0,  0,  0, 0, {}},
    {13, L, "Honda Prelude",        20000, 4, 2,  3,  0,  0,  0,  2,  0, 4, {sunroof(1)}},
    {14, L, "Nissan Primera",        2000, 3, 3,  2,  0,  0,  0,  3,  0, 0, {}},
    {15, L, "Alfa Romeo 166",       25000, 5, 2,  2,  3,  0,  0,  2,  0, 4, {frontLips(1)}},
    {16, L, "VW Passat",            16000, 4, 3,  3,  0,  0,  0,  2,  0, 2, {}},
    {17, L, "Cevrolet Camaro",      28000, 6, 1,  6,  4,  0,  0,  1,  1, 4, {tuneFlag1(1),
                                                                             tuneFlag2(1)}},
    {18, L, "Peugeot 406",          18000, 5, 3,  3,  0,  0,  0,  3,  0, 4, {frontLips(2)}},
    {19, L, "Lotus Omega",          30000, 8, 5,  4,  2,  7,  4,  0,  0, 4, {carColor(0)}},
    {20, L, "Dodge Wiper",          35000, 8, 4, 10,  2,  0,  0,  0,  0, 4, {frontLips(2),
                                                                             windowSticker(1),
                                                                             stripes(1),
                                                                             carColor(4)}},
    {21, L, "Audi A6 Quattro",      40000, 8, 8,  5, 10,  4,  3,  4,  1, 5, {frontLips(2),
                                                                             windowSticker(1),
                                                                             carColor(7)}},
    {22, L, "Porche 911 Cabriolet", 45000, 9, 2,  4,  4,  2,  0,  0,  0, 4, {}},
    { 2, R, "Mitsubishi Colt",       1500, 1, 1,  1,  0,  0,  0,  0,  0, 0, {}},
    { 3, R, "VW Golf",               8500, 1, 3,  2,  0,  0,  0,  0,  0, 0, {}},
    { 4, R, "Saab 9000",            13500, 4, 3,  3,  0,  2,  0,  0,  0, 2, {frontLips(1)}},
    { 5, R, "Opel Manta",            4000, 4, 1,  3,  0,  0,  0,  0,  0, 4, {}},
    { 6, R, "Fiat Fire",             5500, 2, 1,  5,  0,  0,  0,  0,  0, 0, {}},
    { 7, R, "Seat Ibiza",            9000, 3, 2,  2,  0,  0,  0,  0,  0, 2, {}},
    { 8, R, "Suzuki Alto",           3000, 1, 1,  1,  0,  0,  0,  0,  0, 0, {}},
    { 9, R, "Skoda Combi",          17000, 3, 2,  1,  0,  0,  0,  0,  0, 2, {frontLips(1)}},
    {10, R, "Ford Mondeo",          19000, 3, 3,  1,  0,  0,  0,  0,  0, 3, {frontLips(2)}},
    {11, R, "Citroen Xara",         26000, 3, 4,  1,  0,  0,  0,  0,  0, 2, {frontLips(1)}},
    {12, R, "Lancia Delta",         35000, 5, 7,  5,  0,  0,  0,  0,  0, 2, {}},
    {13, R, "Mazda 626",            30000, 4, 4,  5,  0,  0,  0,  2,  0, 3, {}},
    {14, R, "Mitsubishi Gto",       40000, 8, 5,  6,  0,  7,  0,  5,  0, 4, {frontLips(2),
                                                                             windowSticker(1)}},
    {15, R, "Jaguar XJR",           60000, 9, 3,  8,  5,  4,  0,  0,  0, 5, {windowSticker(1),
                                                                             tuneFlag2(1)}},
    {16, R, "Lamborghini Diablo",   70000, 9, 5,  7,  7,  0,  0,  3,  2, 5, {windowSticker(1),
                                                                             airIntakes(1),
                                                                             tuneFlag6(2)}},
}};
// clang-format on

const CarModel* car_model_at(int row, int column) {
  // Row and side together identify a car, as the table has no pair twice. Row 14 with column 44
  // finds "Mitsubishi Gto". The column must match exactly, so 43 finds nothing.
  const auto it = std::find_if(carModels.begin(), carModels.end(), [&](const CarModel& car) {
    return car.row == row && car.side == column;
  });
  // The right side ends at row 16 and the left at row 22, so row 17 with column 44 gives nullptr
  // and callers must test for it. Otherwise the pointer leads into the table itself, which lives
  // as long as the program; nobody frees it.
  return it == carModels.end() ? nullptr : &*it;
}

// Has to run before fit_starting_values, never after it, or it would wipe what the new car brings.
void resetCarParts(career::GameState& g, platform::Machine& m) {
  // Drawn on every purchase and sale, also for the cars that then bring their own colour.
  g.carColor = static_cast<std::int16_t>(m.random_whole(15) + 1);
  // weightCuts has no column in the table, so this is where a new car loses the cuts made to the
  // old one.
  g.engineLevel = g.carbLevel = g.exhaustLevel = g.turboLevel = 0;
  g.coolerLevel = g.headLevel = g.camLevel = g.weightCuts = 0;
  g.gearboxLevel = 0;
  // No model sets flags 3, 4 and 5, so after a purchase they stay at 0 and those parts can be
  // bought again for the new car.
  g.tuneFlag1 = g.tuneFlag2 = g.tuneFlag3 = g.tuneFlag4 = g.tuneFlag5 = g.tuneFlag6 = 0;
  // tintedWindows is also set by no model: every car comes with clear glass.
  g.bodyKit = g.frontLips = g.tintedWindows = g.sunroof = 0;
  g.doubleLights = g.windowSticker = g.airIntakes = g.stripes = 0;
  // The contract ends with the car; the sponsor's name stays.
  g.sponsorPay = 0;
  // A model has no fuel value, so a cheap and a dear car start with the same tank.
  g.fuel = 10;
}

// Expects a state that has just been reset. Without that, a car with no extras, such as "Volvo
// 240", would keep the old car's lips, sticker and stripes.
void fit_starting_values(const CarModel& car, career::GameState& g) {
  // Levels are replaced, not added to, and a 0 in the table is written too. They may lie above
  // what the used parts reach: "Audi A6 Quattro" comes with gearbox 8, while the catalogue stops
  // at 7.
  g.engineLevel = car.engine;
  g.gearboxLevel = car.gearbox;
  g.carbLevel = car.carb;
  g.exhaustLevel = car.exhaust;
  g.turboLevel = car.turbo;
  g.coolerLevel = car.cooler;
  g.headLevel = car.head;
  g.camLevel = car.cam;
  g.bodyKit = car.bodyKit;
  for (const StartingValue& v : car.other) {
    // Models with fewer than four extras leave the rest of the array at its defaults, with a null
    // field. The test is on the pointer and not on the value, so carColor(0) is still applied
    // while an empty entry is skipped; writing through a null member pointer would be undefined.
    if (v.field != nullptr) g.*v.field = v.value;
  }
}

}  // namespace kiihdytys::shops
