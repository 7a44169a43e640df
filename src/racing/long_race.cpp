#include "racing/long_race.h"

namespace kiihdytys::racing {

// The long race open in a later build; until then this goes straight back.
game::ScreenId long_race(game::Session&) {
  return game::ScreenId::garage_screen;
}

}  // namespace kiihdytys::racing
