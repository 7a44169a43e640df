#include "racing/ladder.h"

namespace kiihdytys::racing {

// The ladder opens in a later build; until then these go straight back to the garage.
game::ScreenId ladder_screen(game::Session&) {
  return game::ScreenId::garage_screen;
}
game::ScreenId race_type_screen(game::Session&) {
  return game::ScreenId::garage_screen;
}

}  // namespace kiihdytys::racing
