#pragma once

#include <array>
#include <cstdint>

#include "career/game_state.h"
#include "platform/machine.h"

namespace kiihdytys::shops {

// The dealership's cursor columns: the left and the right car of a price line.
inline constexpr int kLeftSide = 2;
inline constexpr int kRightSide = 44;

// A field the model sets beyond its levels and body kit, with its value.
struct StartingValue {
  std::int16_t career::GameState::*field = nullptr;
  std::int16_t value = 0;
};

// One car of the dealership: where it is listed, the name stored for it, the amount the player
// must have more than (and pays), and what it comes with.
struct CarModel {
  int row;
  int side;
  const char* name;
  int amount;  // several are beyond what the 16-bit purse can ever hold
  float engine;
  std::int16_t gearbox;
  float carb, exhaust, turbo, cooler, head, cam;
  std::int16_t bodyKit;
  std::array<StartingValue, 4> other;
};

extern const std::array<CarModel, 36> carModels;

// The car listed at a cursor position, or nullptr where no car is.
const CarModel* car_model_at(int row, int column);

// The reset that buying and selling share: a random colour, no parts, no looks, no sponsor,
// and 10 litres in the tank.
void resetCarParts(career::GameState& g, platform::Machine& m);

// A bought car's own parts and looks, over the reset.
void fit_starting_values(const CarModel& car, career::GameState& g);

}  // namespace kiihdytys::shops
