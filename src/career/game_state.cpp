/*
 * Works out the new purse in a wider type, then clamps: 32000 plus 1000 stores 32767.
 */
#include "career/game_state.h"

#include <algorithm>

namespace kiihdytys::career {

void change_money(GameState& g, int amount) {
  const long total = static_cast<long>(g.money) + amount;
  g.money = static_cast<std::int16_t>(std::clamp(total, -32768L, 32767L));
}

}  // namespace kiihdytys::career
