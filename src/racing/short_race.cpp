#include "racing/short_race.h"

namespace kiihdytys::racing {

// The short drag race open in a later build; until then this goes straight back.
game::ScreenId short_race(game::Session&) {
  return game::ScreenId::garage_screen;
}

}  // namespace kiihdytys::racing
